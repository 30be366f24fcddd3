#!/usr/bin/env bash
# rest_ticks.sh BUILD-DIR [OUTDIR]: the CPU the real program uses while nothing happens, under
# Xvfb with openbox. Prints the clock ticks (user + system, /proc/PID/stat) used in 5 seconds:
# `idle_ticks` once the help window's tour has been opened and closed again, and
# `corridor_rest_ticks` while the pointer rests on the way from the counter circle to its open
# tool window (the window is held open, following the pointer). Both should be 0: the program
# works only when something happens.
set -euo pipefail
build=$(realpath "$1")
out=${2:-$build/bench/rest-ticks}
mkdir -p "$out"
out=$(realpath "$out")
log="$out/program.log"

fail() {
    echo "rest_ticks: FAIL: $*" >&2
    [[ -n ${DISPLAY:-} ]] && import -window root "$out/failure.png" 2>/dev/null || true
    exit 1
}

# shellcheck source=../../tests/e2e/x_session.sh
source "$(dirname "$0")/../../tests/e2e/x_session.sh"


ticks() { awk '{print $14 + $15}' "/proc/$prog_pid/stat"; }
rest() {
    local before
    before=$(ticks)
    sleep 5
    echo $(($(ticks) - before))
}

start_program "$build/app/settings"
xdotool windowactivate --sync "$help" key Escape
wait_for "the tour's first window" window_of "High Voltage Level"
xdotool windowactivate --sync "$(window_of "High Voltage Level")" key Escape
wait_for "Esc to close the voltage window" no_window "High Voltage Level"
sleep 1
echo "idle_ticks $(rest)"

# The photograph is centred on the main window's outer size, under the 20-pixel menu bar.
geometry_of "$main"
read -r fl fr ft fb < <(xprop -id "$main" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
board_x=$((X + (WIDTH + fl + fr - 600) / 2))
board_y=$((Y + 20 + (HEIGHT + ft + fb - 418) / 2))
# The counter circle (444, 94, 43 x 26), then down towards its window, which opens below it.
cx=$((board_x + 465)) cy=$((board_y + 107))
xdotool mousemove "$cx" "$cy"
wait_for "the counter window" window_of "Counter Pull Up/Down"
for step in 1 2 3 4; do
    xdotool mousemove "$cx" $((cy + 10 * step))
    sleep 0.02
done
sleep 1
window_of "Counter Pull Up/Down" >/dev/null || fail "the counter window closed on the way to it"
echo "corridor_rest_ticks $(rest)"
window_of "Counter Pull Up/Down" >/dev/null || fail "the counter window closed while the pointer rested"
import -window root "$out/corridor.png" 2>/dev/null || true
