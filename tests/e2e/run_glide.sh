#!/usr/bin/env bash
# run_glide.sh PROGRAM OUTDIR [margins]: a hand's way from each circle to its tool window on
# the real program under Xvfb with openbox, gliding 10 pixels every 20 ms: the window is open on
# arrival and stays while the pointer moves in it, closes when the pointer leaves it, and closes
# when the pointer glides away from the circle instead. With "margins" the window manager keeps
# a dock's 70 pixels at the left and a top bar's 32 pixels free: the tool windows open beside
# the photograph all the same, and the help window is centred over the main window.
set -euo pipefail
program=$1
out=$2/glide${3:+-$3}
mkdir -p "$out"
log="$out/program.log"

fail() {
    echo "e2e glide: FAIL: $*" >&2
    [[ -n ${DISPLAY:-} ]] && import -window root "$out/failure.png" 2>/dev/null || true
    exit 1
}

[[ ${3:-} == margins ]] && export OPENBOX_MARGINS="70 32"
# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

start_program "$program"

# frame_of WINDOW: sets FX, FY, FW, FH to the window's outer rectangle, frame included.
frame_of() {
    geometry_of "$1"
    local fl fr ft fb
    read -r fl fr ft fb < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
    FX=$((X - fl)) FY=$((Y - ft)) FW=$((WIDTH + fl + fr)) FH=$((HEIGHT + ft + fb))
}
near() { (($1 - $2 <= 4 && $2 - $1 <= 4)); }

frame_of "$main"
mfx=$FX mfy=$FY mfw=$FW mfh=$FH
if [[ ${3:-} == margins ]]; then
    ((mfx == 70 && mfy == 32)) || fail "the maximised main window starts at $mfx,$mfy, not 70,32"
    # The help window is centred over the main window.
    frame_of "$help"
    near $((FX + FW / 2)) $((mfx + mfw / 2)) && near $((FY + FH / 2)) $((mfy + mfh / 2)) ||
        fail "help window centred at $((FX + FW / 2)),$((FY + FH / 2)), main window's centre $((mfx + mfw / 2)),$((mfy + mfh / 2))"
fi

# Esc in the help window starts the tour; Esc in the voltage window closes it again.
xdotool windowactivate --sync "$help" key Escape
wait_for "the tour's first window" window_of "High Voltage Level"
xdotool windowactivate --sync "$(window_of "High Voltage Level")" key Escape
wait_for "Esc to close the voltage window" no_window "High Voltage Level"

# The photograph: centred on the main window's outer size, in the client area under the
# 20-pixel menu bar.
geometry_of "$main"
board_x=$((X + (mfw - 600) / 2))
board_y=$((Y + 20 + (mfh - 418) / 2))
centre() { echo $((board_x + $1 + $3 / 2)) $((board_y + $2 + $4 / 2)); }
far() { xdotool mousemove $((board_x + 300)) $((board_y + 400)); }

if [[ ${3:-} == margins ]]; then
    # The windows' frames open at the photograph's corner plus the page's offsets, kept on the
    # screen (1024 x 768).
    for spec in "Digital Pull Up/Down|105 5 37 57|-72 192" "Counter Pull Up/Down|444 94 43 26|328 176"; do
        IFS='|' read -r title circle offset <<<"$spec"
        # shellcheck disable=SC2086
        read -r cx cy < <(centre $circle)
        read -r dx dy <<<"$offset"
        xdotool mousemove "$cx" "$cy"
        wait_for "the window $title" window_of "$title"
        frame_of "$(window_of "$title")"
        ex=$((board_x + dx)) ey=$((board_y + dy))
        ((ex < 0)) && ex=0
        ((ex + FW > 1024)) && ex=$((1024 - FW))
        ((ey < 0)) && ey=0
        ((ey + FH > 768)) && ey=$((768 - FH))
        near "$FX" "$ex" && near "$FY" "$ey" ||
            fail "$title opened at $FX,$FY, not beside the photograph at $ex,$ey"
        import -window root "$out/placed-${title%% *}.png"
        far
        wait_for "$title to close" no_window "$title"
    done
fi

# glide X Y: from where the pointer is to X,Y in steps of 10 pixels, one every 20 ms.
glide() {
    local x0 y0 steps i
    eval "$(xdotool getmouselocation --shell | grep -E '^[XY]=' | sed 's/^/P/')"
    x0=$PX y0=$PY
    steps=$(awk -v dx=$(($1 - x0)) -v dy=$(($2 - y0)) 'BEGIN { d = sqrt(dx*dx + dy*dy); n = int((d + 9) / 10); print (n < 1 ? 1 : n) }')
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove $((x0 + ($1 - x0) * i / steps)) $((y0 + ($2 - y0) * i / steps))
        sleep 0.02
    done
}

for spec in "High Voltage Level|373 2 43 26" "Digital Pull Up/Down|105 5 37 57" \
    "Counter Pull Up/Down|444 94 43 26" "Counter Pull Up/Down|539 94 43 26"; do
    IFS='|' read -r title circle <<<"$spec"
    name=${title%% *}-${circle%% *}
    # shellcheck disable=SC2086
    read -r cx cy < <(centre $circle)
    far
    sleep 0.2
    xdotool mousemove "$cx" "$cy"
    wait_for "the window $title from circle $circle" window_of "$title"
    frame_of "$(window_of "$title")"
    wx=$((FX + FW / 2)) wy=$((FY + FH / 2))
    # Halfway there the window is still open; on arrival too, and while the pointer moves in it.
    glide $(((cx + wx) / 2)) $(((cy + wy) / 2))
    [[ -n $(window_of "$title") ]] || fail "$title closed on the way from circle $circle"
    import -window root "$out/midway-$name.png"
    glide "$wx" "$wy"
    sleep 0.3
    [[ -n $(window_of "$title") ]] || fail "$title closed before the pointer from circle $circle arrived"
    glide $((FX + 20)) $((FY + FH - 15))
    sleep 0.3
    [[ -n $(window_of "$title") ]] || fail "$title closed while the pointer moved in it"
    import -window root "$out/arrived-$name.png"
    # Out of the window: it closes.
    glide $((FX - 25)) $((FY + FH + 25))
    wait_for "$title to close when the pointer left it" no_window "$title"

    # From the circle 40 pixels straight away from the window: it closes.
    far
    sleep 0.2
    xdotool mousemove "$cx" "$cy"
    wait_for "the window $title again" window_of "$title"
    read -r ax ay < <(awk -v cx="$cx" -v cy="$cy" -v wx="$wx" -v wy="$wy" 'BEGIN {
        dx = cx - wx; dy = cy - wy; d = sqrt(dx*dx + dy*dy)
        printf "%d %d\n", cx + 40 * dx / d, cy + 40 * dy / d }')
    glide "$ax" "$ay"
    wait_for "$title to close when the pointer glided away from circle $circle" no_window "$title"
done

exit_by_menu "$main" "$log"
echo "e2e glide${3:+ ($3)}: passed (screenshots in $out)"
