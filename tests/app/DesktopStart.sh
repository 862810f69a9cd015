#!/bin/sh
# A player's start of the game in a window, as a desktop player meets it: the console shows only what needs
# attention (here the one warning that there is no sound device), the data folder's halvane.log has every line,
# the last run's log is kept beside it, --verbose shows everything on the console, and a request to close (the
# session's SIGTERM, which SDL delivers as the window's quit event) ends the game cleanly with exit code 0.
# Usage: DesktopStart.sh PATH-TO-GAME FRESH-DATA-FOLDER
set -u
game=$1
data=$2
rm -rf "$data"
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=none "$game" --data-dir "$data" \
        --frames 30 "$@" 2>&1
}

out=$(run); code=$?
echo "$out"
if printf '%s' "$out" | grep -q 'OpenGL is not available'; then exit 77; fi
[ $code -eq 0 ] || { echo "first start: exit code $code"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "first start: expected one console line"; exit 1; }
printf '%s' "$out" | grep -q '^warning: No audio output device' || { echo "first start: no sound warning"; exit 1; }
grep -q ' info: ' "$data/halvane.log" || { echo "halvane.log has no informational lines"; exit 1; }
grep -q ' warning: No audio output device' "$data/halvane.log" || { echo "halvane.log lacks the warning"; exit 1; }

out=$(run --verbose); code=$?
[ $code -eq 0 ] || { echo "verbose start: exit code $code"; exit 1; }
[ "$(printf '%s\n' "$out" | grep -vc '^warning: ')" -gt 5 ] || { echo "--verbose shows no informational lines"; exit 1; }
[ -f "$data/halvane.1.log" ] || { echo "the first run's log was not kept as halvane.1.log"; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=none "$game" --data-dir "$data" \
    >/dev/null 2>&1 &
pid=$!
# This third run has begun its own log once the first run's moved to halvane.2.log, and shows the tutorial race
# once that log says a scene loaded; allow a slow machine.
tries=0
until [ -f "$data/halvane.2.log" ] && grep -q 'Loading scene' "$data/halvane.log" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -le 200 ] || { kill -KILL $pid; echo "the game never got to a scene"; exit 1; }
    sleep 0.1
done
kill -TERM $pid
wait $pid; code=$?
[ $code -eq 0 ] || { echo "closing: exit code $code"; exit 1; }
grep -q 'Window closed: quitting' "$data/halvane.log" || { echo "closing was not the window's quit"; exit 1; }
echo "ok"
