#!/bin/sh
# What the game holds on the hub before its first race and after six round trips hub -> race -> hub (keys only, as
# a player at the keyboard, in a game started with --dev so that E ends a race at once, offscreen on fresh data
# folders). A measurement, not a test: the hub's own allocations swing by some 20-40 MB from frame to frame, so
# one end-of-run figure is not steady enough to fail on. Glyph atlases, pictures, meshes or GL objects a race
# keeps show as a steady climb over repeated runs.
#   scripts/memory/scene_round_trips.sh build/app/halvane OUTPUT_DIR
# Exits 77 where this machine has no OpenGL.
halvane=$1
folder=$2
# One round trip in frames: the first key shows the focus, the second opens the first race's card and moves to
# its RACE button, the third races; the race loads, E ends it, three Returns go through the results back to the hub.
trip=660

presses() {
    trips=$1
    i=0
    while [ $i -lt "$trips" ]; do
        at=$((i * trip))
        for step in 60:return 120:return 240:return 420:e 540:return 600:return 660:return; do
            printf -- '--press %d:%s ' $((at + ${step%%:*})) "${step#*:}"
        done
        i=$((i + 1))
    done
    if [ "$trips" -eq 0 ]; then
        # The hub alone, its first race's card open as the round trips leave it.
        printf -- '--press 60:return --press 120:return '
    fi
}

# Runs `trips` round trips and then a second on the hub; prints the memory held at the end in KB, "skip" or
# "failed".
held() {
    trips=$1
    data="$folder/scene-memory-$trips"
    rm -rf "$data"
    frames=$((trips * trip + 60))
    [ "$trips" -eq 0 ] && frames=$((trip + 60))
    # shellcheck disable=SC2046
    out=$(env -u DISPLAY SDL_VIDEODRIVER=offscreen "$halvane" --screenshot "$folder/scene-memory-$trips.png" --dev \
        --data-dir "$data" --frames $frames --stats $(presses "$trips") 2>&1)
    code=$?
    if printf '%s' "$out" | grep -q 'OpenGL is not available'; then
        echo skip
        return
    fi
    races=$(grep -c 'Loading scene "RaceScene_Working"' "$data/halvane.log")
    hubs=$(grep -c 'Loading scene "RaceSelect"' "$data/halvane.log")
    if [ $code -ne 0 ] || [ "$races" -ne "$trips" ] || [ "$hubs" -ne $((trips + 1)) ]; then
        printf '%s\n' "$out" >&2
        echo "$trips round trips: exit code $code, $races races and $hubs hub visits loaded" >&2
        echo failed
        return
    fi
    printf '%s\n' "$out" | sed -n 's/^Memory now: \([0-9][0-9]*\) KB$/\1/p'
}

before=$(held 0)
after=$(held 6)
if [ "$before" = skip ] || [ "$after" = skip ]; then
    exit 77
fi
echo "on the hub: $before KB before the first race, $after KB after six"
case "$before$after" in
*[!0-9]* | "") echo "no memory figures reported" >&2; exit 1 ;;
esac
echo "after six round trips: $((after * 100 / before)) % of before"
