#!/bin/sh
# A long offscreen race holds no more memory than a short one: each frame's GPU work and everything
# made for it is released, so the peak after 300 frames stays within 10 % of the peak after 60.
#   memory_stays_flat.sh HALVANE OUTPUT_DIR
# Exits 77 (skipped) where this machine has no OpenGL.
halvane=$1
folder=$2

peak() {
    out=$(env -u DISPLAY SDL_VIDEODRIVER=offscreen "$halvane" --screenshot "$folder/memory-$1.png" \
        --race harbour_loop --cars 10 --frames "$1" --stats 2>&1)
    code=$?
    if printf '%s' "$out" | grep -q 'OpenGL is not available'; then
        echo skip
        return
    fi
    if [ $code -ne 0 ]; then
        printf '%s\n' "$out" >&2
        echo failed
        return
    fi
    printf '%s\n' "$out" | sed -n 's/^Peak memory: \([0-9][0-9]*\) KB$/\1/p'
}

short=$(peak 60)
long=$(peak 300)
if [ "$short" = skip ] || [ "$long" = skip ]; then
    exit 77
fi
echo "peak memory: $short KB after 60 frames, $long KB after 300"
case "$short$long" in
*[!0-9]* | "") echo "no peak memory reported" >&2; exit 1 ;;
esac
test $((long * 10)) -le $((short * 11))
