#!/bin/sh
# A scene left behind gives its memory back: on the hub after six races (keys only, as a player at the keyboard,
# in a game started with --dev so that E ends a race at once, offscreen on fresh data folders) the game's
# allocations add up to at most 10 % more than on the hub after its first race. Glyph atlases, pictures, meshes or
# GL objects kept per visit show here. The figure is --stats' "Memory in use": the lowest over the run's last
# frames, without the C library's free space (resident memory also counts that slack, and the software GL driver's
# frames in flight move any single frame's figure by several MB). Each run ends 700 frames after its last press, so
# that the race's large glyph sizes, freed after 600 frames unused, are gone in both.
#   memory_stays_flat_across_scenes.sh HALVANE OUTPUT_DIR
# Exits 77 (skipped) where this machine has no OpenGL or its C library does not say what is in use.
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
}

# Runs `trips` round trips and then 700 frames on the hub; prints the memory in use at the end in KB, "skip" or
# "failed".
held() {
    trips=$1
    data="$folder/scene-memory-$trips"
    rm -rf "$data"
    frames=$((trips * trip + 700))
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
    printf '%s\n' "$out" | sed -n 's/^Memory in use: \([0-9][0-9]*\) KB$/\1/p'
}

before=$(held 1)
after=$(held 6)
if [ "$before" = skip ] || [ "$after" = skip ]; then
    exit 77
fi
if [ -z "$before" ] || [ -z "$after" ]; then
    echo "no \"Memory in use\" from this C library" >&2
    exit 77
fi
echo "in use on the hub: $before KB after the first race, $after KB after six"
case "$before$after" in
*[!0-9]* | "") echo "no memory figures reported" >&2; exit 1 ;;
esac
test $((after * 10)) -le $((before * 11))
