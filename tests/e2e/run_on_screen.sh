#!/usr/bin/env bash
# run_on_screen.sh PROGRAM OUTDIR: on an 800x600 screen with openbox, the tool windows stay on the
# screen with the frames the window manager gives them (read from _NET_FRAME_EXTENTS, not the
# program's own frame sizes): each frame lies wholly on the screen, and a window that would reach
# past an edge is moved back. Positions are checked against each other, not against fixed
# corners: the counter window, which fits, shows where the others would be unmoved.
set -euo pipefail
program=$1
out=$2/on-screen
mkdir -p "$out"
log="$out/program.log"
screen_w=800 screen_h=600

fail() {
    echo "on-screen e2e: FAIL: $*" >&2
    [[ -n ${DISPLAY:-} ]] && import -window root "$out/failure.png" 2>/dev/null || true
    exit 1
}

XVFB_SCREEN=${screen_w}x${screen_h}x24
# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

# frame_of WINDOW-TITLE: sets FL, FT, FR, FB to the window's outer rectangle on the screen, frame
# and caption included (right and bottom edges excluded), and FW, FH to its size.
frame_of() {
    local w l r t b
    w=$(window_of "$1")
    [[ -n $w ]] || fail "no window $1"
    geometry_of "$w"
    read -r l r t b < <(xprop -id "$w" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
    [[ -n $b ]] || fail "$1 has no frame extents"
    FL=$((X - l)) FT=$((Y - t)) FR=$((X + WIDTH + r)) FB=$((Y + HEIGHT + b))
    FW=$((FR - FL)) FH=$((FB - FT))
}
# on_screen WINDOW-TITLE: the whole frame lies on the screen.
on_screen() {
    frame_of "$1"
    ((FL >= 0 && FT >= 0 && FR <= screen_w && FB <= screen_h)) ||
        fail "$1 reaches off the screen: frame $FL,$FT to $FR,$FB"
}
# open_from_menu LETTER WINDOW-TITLE: opens and pins a tool window from the Settings menu.
open_from_menu() {
    xdotool windowactivate --sync "$main" key alt+s
    sleep 0.3
    xdotool key "$1"
    wait_for "$2 from the menu" window_of "$2"
}
tour() {
    xdotool windowactivate --sync "$(window_of "Instructions for Settings utility")" key Escape
    wait_for "the tour's first window" window_of "High Voltage Level"
}

# The main window maximised. On the board page the digital window opens 16 pixels below the
# counter window's top and is far higher: it must be moved up to end at the bottom edge.
start_program "$program"
tour
open_from_menu d "Digital Pull Up/Down"
open_from_menu c "Counter Pull Up/Down"
sleep 0.3
import -window root "$out/maximised.png"
for t in "High Voltage Level" "Digital Pull Up/Down" "Counter Pull Up/Down"; do on_screen "$t"; done
frame_of "Counter Pull Up/Down"
counter_top=$FT
frame_of "Digital Pull Up/Down"
((counter_top + 16 + FH > screen_h)) || fail "the digital window would fit unmoved: nothing tested"
((FB == screen_h)) || fail "the digital window ends at $FB, not at the bottom edge $screen_h"
exit_by_menu "$main" "$log"

# The main window wider than the screen, which centres the photograph further right: the voltage
# and counter windows (528 and 400 pixels right of the digital window, which fits) would reach
# past the right edge and are moved back onto the screen.
start_program "$program"
xdotool mousemove $((screen_w / 2)) 8 click --repeat 2 --delay 80 1 # the title bar: restore
wait_for "the Setup window to be restored" \
    bash -c "! xprop -id $main _NET_WM_STATE | grep -q MAXIMIZED"
xdotool windowsize "$main" 1000 500
wait_for "the Setup window to be 1000 wide" bash -c "xwininfo -id $main | grep -q 'Width: 1000'"
tour
open_from_menu d "Digital Pull Up/Down"
open_from_menu c "Counter Pull Up/Down"
sleep 0.3
import -window root "$out/wide.png"
on_screen "Digital Pull Up/Down"
digital_left=$FL
for pair in "High Voltage Level:528" "Counter Pull Up/Down:400"; do
    t=${pair%:*} unmoved=$((digital_left + ${pair#*:}))
    frame_of "$t"
    ((unmoved + FW > screen_w)) || fail "$t would fit unmoved: nothing tested"
    on_screen "$t"
    ((FL < unmoved)) || fail "$t was not moved back from the right edge"
done
exit_by_menu "$main" "$log"
echo "on-screen e2e: passed (screenshots in $out)"
