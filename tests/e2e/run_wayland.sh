#!/usr/bin/env bash
# run_wayland.sh PROGRAM OUTDIR MODE: the program on a Wayland desktop (weston on a private socket
# in a private runtime folder), started as a user would.
#   xwayland  weston's headless back end with Xwayland; no platform chosen: the program must run
#             through Xwayland, its windows X windows placed by the program.
#   chosen    QT_QPA_PLATFORM=wayland, as a user may set it, with Xwayland there too: the program
#             runs as a Wayland client and is driven by pointer and keyboard until File, Exit.
#   nox       no X server at all: the program runs as a Wayland client of its own accord, says
#             once what that costs, and is driven the same way.
#   deadx     DISPLAY names an X server that is not there: the program still starts, as a
#             Wayland client, says so, and ends by File, Exit.
# The headless back end has no pointer or keyboard (and Xwayland gives up on a faked pointer
# there), so the Wayland-client runs use weston's X11 back end in a private Xvfb, whose window
# xdotool drives. Weston's scene graph (weston-debug) tells which windows are shown, by whom and
# where.
set -euo pipefail
program=$1
out=$2/wayland-$3
mode=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
log="$out/program.log"

fail() {
    echo "wayland e2e ($mode): FAIL: $*" >&2
    shot failure 2>/dev/null || true
    scene >"$out/failure-scene.txt" 2>/dev/null || true
    [[ -n ${rt:-} && -f $rt/weston.log ]] && cp "$rt/weston.log" "$out/" || true
    exit 1
}

case $mode in
xwayland) backend=(--backend=headless-backend.so --use-pixman --xwayland) ;;
chosen) backend=(--backend=x11-backend.so --use-pixman --xwayland) ;;
nox | deadx) backend=(--backend=x11-backend.so --use-pixman) ;;
*) fail "unknown mode $mode" ;;
esac

prog_pid=''
weston_pid=''
xvfb_pid=''
rt=''
cleanup() {
    [[ -n $prog_pid ]] && kill "$prog_pid" 2>/dev/null || true
    # weston ends its own clients and Xwayland, and removes Xwayland's socket and lock.
    if [[ -n $weston_pid ]]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ -n $rt ]] && rm -rf "$rt"
}
trap cleanup EXIT

# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"

# The runtime folder holds the Wayland socket: private to this run, as the protocol asks.
rt=$(mktemp -d)
chmod 0700 "$rt"
socket=settings-e2e
if [[ $mode != xwayland ]]; then
    # A little larger than weston's window at 0,0, so that the pointer can enter the window.
    exec 5< <(Xvfb -displayfd 1 -screen 0 1100x800x24 -nolisten tcp 2>/dev/null)
    xvfb_pid=$!
    read -r -t 20 display_no <&5 || fail "Xvfb did not start"
    # xdotool and screenshots talk to this display.
    export DISPLAY=":$display_no"
else
    unset DISPLAY
fi
# Xwayland's socket goes into the shared folder that every X server uses.
# shellcheck disable=SC2174 # /tmp exists; only .X11-unix may be made
mkdir -p -m 1777 /tmp/.X11-unix
XDG_RUNTIME_DIR=$rt weston "${backend[@]}" --debug --socket="$socket" --width=1024 --height=768 \
    --log="$rt/weston.log" >/dev/null 2>&1 &
weston_pid=$!

# In weston's environment: its scene graph, and a screenshot of the output.
in_weston() { XDG_RUNTIME_DIR=$rt WAYLAND_DISPLAY=$socket "$@"; }
scene() { in_weston weston-debug scene-graph 2>/dev/null; }
wait_for "weston" bash -c "XDG_RUNTIME_DIR=$rt WAYLAND_DISPLAY=$socket weston-debug scene-graph 2>/dev/null | grep -q 'panel for output'"
# shot NAME: the whole output as NAME.png.
shot() {
    if [[ $mode == xwayland ]]; then
        rm -f "$rt"/wayland-screenshot-*.png
        (cd "$rt" && in_weston weston-screenshooter) &&
            mv "$rt"/wayland-screenshot-*.png "$out/$1.png"
    else
        import -window root -crop 1024x768+0+0 +repage "$out/$1.png"
    fi
}

xdisplay=
if [[ $mode == xwayland || $mode == chosen ]]; then
    # Weston names Xwayland's display in its log once it listens.
    wait_for "Xwayland's display" grep -q 'xserver listening on display' "$rt/weston.log"
    xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$rt/weston.log" | head -n 1)
    [[ -S /tmp/.X11-unix/X${xdisplay#:} ]] || fail "no X socket for $xdisplay"
fi

# The program as a user's desktop starts it: the session's variables, no platform unless chosen.
run_env=(XDG_RUNTIME_DIR="$rt" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket")
case $mode in
xwayland) run_env+=(DISPLAY="$xdisplay") ;;
chosen) run_env+=(DISPLAY="$xdisplay" QT_QPA_PLATFORM=wayland) ;;
nox) ;;
deadx)
    # A display number that no server uses.
    dead=90
    while [[ -e /tmp/.X11-unix/X$dead || -e /tmp/.X$dead-lock ]]; do dead=$((dead + 1)); done
    run_env+=(DISPLAY=":$dead")
    ;;
esac
env -u DISPLAY -u QT_QPA_PLATFORM "${run_env[@]}" "$program" >"$log" 2>&1 &
prog_pid=$!

alive() { kill -0 "$prog_pid" 2>/dev/null || fail "the program ended: $(cat "$log")"; }
# ended_with_zero: the program ends by itself within 30 s, with exit code 0.
ended_with_zero() {
    for _ in $(seq 300); do
        kill -0 "$prog_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$prog_pid" 2>/dev/null && fail "the program did not end"
    set +e
    wait "$prog_pid"
    local code=$?
    set -e
    prog_pid=
    [[ $code == 0 ]] || fail "the program exited with code $code: $(cat "$log")"
}

# view_of TITLE HEAD: X Y WIDTH HEIGHT of the window of that title whose scene-graph line holds
# HEAD, frame included, then the same for the part it draws opaque (its client area) when the
# compositor was told that.
view_of() {
    scene | awk -v head="$2" -v title="top-level window '$1'" '
        function rect(line, r) {
            gsub(/->/, " ", line)
            split(line, r, /[^0-9-]+/)
            return r[2] " " r[3] " " r[4] - r[2] " " r[5] - r[3]
        }
        /^\t*View [0-9]+ \(/ {
            if (found) exit
            hit = index($0, head) && (index($0, title ",") || index($0, title " of"))
        }
        hit && /position:/ { found = rect($0) }
        hit && /\[opaque:/ { found = found " " rect($0) }
        END { if (found) print found }'
}

if [[ $mode == xwayland ]]; then
    export DISPLAY=$xdisplay
    wait_for "the Setup window on Xwayland" window_of Setup
    main=$(window_of Setup)
    wait_for "the help window on Xwayland" window_of "Instructions for Settings utility"
    help=$(window_of "Instructions for Settings utility")
    alive
    [[ $(size_of "$help") == 390x177 ]] || fail "help window client area is $(size_of "$help"), not 390x177"
    # Centred over the main window: the program placed it, not the compositor. Weston keeps
    # the X windows' own idea of where they are only loosely, so its scene graph is asked.
    # Weston's frames, which X sees with a shadow around them, leave it up to a title bar's
    # height higher and, depending on when the program learns of them, a shadow's width aside.
    centred() {
        local h m
        h=$(view_of "Instructions for Settings utility" "role (null)")
        m=$(view_of Setup "role (null)")
        [[ $(wc -w <<<"$h") == 8 && $(wc -w <<<"$m") == 8 ]] || return 1
        read -r _ _ _ _ X Y WIDTH HEIGHT <<<"$h"
        hx=$((X + WIDTH / 2)) hy=$((Y + HEIGHT / 2))
        read -r _ _ _ _ X Y WIDTH HEIGHT <<<"$m"
        mx=$((X + WIDTH / 2)) my=$((Y + HEIGHT / 2))
        ((hx >= mx - 40 && hx <= mx + 40 && hy >= my - 48 && hy <= my + 40))
    }
    for _ in $(seq 100); do
        centred && break
        sleep 0.1
    done
    centred || fail "help window centred at $hx,$hy, main window at $mx,$my"
    # Through Xwayland, not as a Wayland client of its own.
    scene >"$out/scene.txt"
    grep -q "top-level window 'Setup'" "$out/scene.txt" || fail "weston shows no Setup window"
    ! grep -q "role xdg_toplevel, PID $prog_pid," "$out/scene.txt" ||
        fail "the program shows Wayland windows of its own"
    ! grep -q "Wayland client" "$log" || fail "notice about Wayland on an X display: $(cat "$log")"
    shot help
    # Esc in the help window starts the tour (the key is sent to the window: there is no
    # keyboard to focus it with).
    xdotool key --window "$help" Escape 2>/dev/null
    wait_for "the tour's first window" window_of "High Voltage Level"
    wait_for "Esc to hide the help window" bash -c "! xdotool search --onlyvisible --name '^Instructions for Settings utility\$' | grep -q ."
    level=$(window_of "High Voltage Level")
    [[ $(size_of "$level") == 233x182 ]] || fail "voltage window client area is $(size_of "$level"), not 233x182"
    # (Weston's headless output fades the help window out only as it repaints: the screenshot
    # may show it faintly.)
    shot tour
    # Closing the main window (its close box, as the window manager reports it) ends the program.
    python3 "$here/x_close.py" "$main"
    ended_with_zero
    echo "wayland e2e ($mode): passed (screenshots in $out)"
    exit 0
fi

# ---- the program as a Wayland client
client_of() { view_of "$1" "role xdg_toplevel, PID $prog_pid,"; }
shown() { [[ -n $(client_of "$1") ]]; }
gone() { wait_for "$1 to close" bash -c "! XDG_RUNTIME_DIR=$rt WAYLAND_DISPLAY=$socket weston-debug scene-graph | grep -q \"PID $prog_pid, .*top-level window '$1' of\""; }
# The frame the toolkit draws around each window, from the main window's client area. (Windows
# shown again do not tell the compositor their opaque part.)
opaque_main() { [[ $(client_of Setup | wc -w) == 8 ]]; }
wait_for "the Setup window through Wayland" opaque_main
read -r sx sy sw sh X Y WIDTH HEIGHT <<<"$(client_of Setup)"
left=$((X - sx)) top=$((Y - sy)) right=$((sx + sw - X - WIDTH)) bottom=$((sy + sh - Y - HEIGHT))
# where TITLE: sets X Y WIDTH HEIGHT (client area) and SX SY SW SH (whole window).
where() {
    local g
    g=$(client_of "$1")
    [[ -n $g ]] || fail "$1 is not shown"
    read -r SX SY SW SH _ <<<"$g"
    X=$((SX + left)) Y=$((SY + top)) WIDTH=$((SW - left - right)) HEIGHT=$((SH - top - bottom))
}

wait_for "the help window through Wayland" shown "Instructions for Settings utility"
alive
where "Instructions for Settings utility"
[[ ${WIDTH}x$HEIGHT == 390x177 ]] || fail "help window client area is ${WIDTH}x$HEIGHT, not 390x177"
# Nothing shows on an X display.
if [[ -n $xdisplay ]]; then
    ! DISPLAY=$xdisplay xdotool search --name '^Setup$' 2>/dev/null | grep -q . ||
        fail "the program made X windows"
fi
# Said once, in one line, with the way back.
notices=$(grep -c "running as a Wayland client" "$log" || true)
[[ $notices == 1 ]] || fail "the notice came $notices times: $(cat "$log")"
case $mode in
chosen) grep -q "QT_QPA_PLATFORM" "$log" || fail "the notice does not name the user's choice" ;;
nox) grep -q "install Xwayland" "$log" || fail "the notice does not say to install Xwayland" ;;
deadx) grep -q "DISPLAY=:$dead did not answer" "$log" || fail "the notice does not name DISPLAY" ;;
esac
shot start

# Weston follows the pointer only once it has entered its window.
xdotool mousemove 1060 780
sleep 0.2

# open_menu LETTER: Alt+LETTER, until the menu is shown.
open_menu() {
    xdotool key "alt+$1"
    wait_for "the menu Alt+$1" bash -c "XDG_RUNTIME_DIR=$rt WAYLAND_DISPLAY=$socket weston-debug scene-graph | grep -q 'role xdg_popup, PID $prog_pid,'"
}
# exit_by_menu: File, Exit from the main window (clicked where nothing is) ends the program with
# exit code 0.
exit_by_menu() {
    alive
    where Setup
    xdotool mousemove $((X + 20)) $((Y + HEIGHT - 20)) click 1
    sleep 0.3
    open_menu f
    xdotool key e
    ended_with_zero
}
if [[ $mode == deadx ]]; then
    # Esc in the help window starts the tour; Esc in the tour's window closes it.
    where "Instructions for Settings utility"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) click 1
    xdotool key Escape
    wait_for "the tour's first window" shown "High Voltage Level"
    xdotool key Escape
    gone "High Voltage Level"
    exit_by_menu
    echo "wayland e2e ($mode): passed (screenshots in $out)"
    exit 0
fi

# A click into the help window gives it the keyboard; Esc starts the tour.
xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) click 1
xdotool key Escape
gone "Instructions for Settings utility"
wait_for "the tour's first window" shown "High Voltage Level"
where "High Voltage Level"
[[ ${WIDTH}x$HEIGHT == 233x182 ]] || fail "voltage window client area is ${WIDTH}x$HEIGHT, not 233x182"
shot tour

# press TITLE X: clicks the button row of that window at client x.
press() {
    where "$1"
    xdotool mousemove $((X + $2)) $((Y + HEIGHT - 44 + 12)) click 1
}
# Next and Previous walk the Settings menu's order.
press "High Voltage Level" $((233 / 2))
wait_for "Next to open the digital window" shown "Digital Pull Up/Down"
gone "High Voltage Level"
press "Digital Pull Up/Down" 35
wait_for "Previous to open the voltage window" shown "High Voltage Level"
gone "Digital Pull Up/Down"
# Done closes it.
press "High Voltage Level" $((233 - 35))
gone "High Voltage Level"

# The photograph is centred on the main window with its frame, under the menu bar.
where Setup
board_x=$((X + (SW - 600) / 2))
board_y=$((Y + 20 + (SH - 418) / 2))
main_x=$X main_y=$Y main_h=$HEIGHT
rest() { xdotool mousemove $((main_x + 20)) $((main_y + main_h - 20)); }
cx=$((board_x + 539 + 43 / 2)) cy=$((board_y + 94 + 26 / 2))
# Pointing at a circle opens its window; pointing away closes it again, since the pointer
# cannot be followed between windows.
rest
xdotool mousemove "$cx" "$cy"
wait_for "the counter window on pointing" shown "Counter Pull Up/Down"
shot counter
rest
gone "Counter Pull Up/Down"
# A click pins it: it stays when the pointer leaves, above the main window, until Done.
xdotool mousemove "$cx" "$cy"
wait_for "the counter window again" shown "Counter Pull Up/Down"
xdotool click 1
rest
sleep 0.5
shown "Counter Pull Up/Down" || fail "a pinned window closed when the pointer left"
where "Counter Pull Up/Down"
[[ ${WIDTH}x$HEIGHT == 313x166 ]] || fail "counter window client area is ${WIDTH}x$HEIGHT, not 313x166"
# Weston lists the windows top first.
order=$(scene | grep -o "PID $prog_pid, .*top-level window '[^']*'" | sed "s/.*window '//; s/'\$//")
[[ $(head -n 1 <<<"$order") == "Counter Pull Up/Down" ]] ||
    fail "the pinned window is not above the main window: $(tr '\n' ',' <<<"$order")"
shot pinned
press "Counter Pull Up/Down" $((313 - 64 + 29))
gone "Counter Pull Up/Down"

# The keyboard: Alt+S, D opens the digital window, pinned, with the keyboard in it; Esc closes
# it. (While a window of the program is shown, weston gives the keyboard to it rather than to
# the main window it belongs to.)
rest
xdotool click 1
sleep 0.3
open_menu s
xdotool key d
wait_for "the digital window from the menu" shown "Digital Pull Up/Down"
rest
sleep 0.3
shown "Digital Pull Up/Down" || fail "the window opened from the menu is not pinned"
xdotool key Escape
gone "Digital Pull Up/Down"

exit_by_menu
echo "wayland e2e ($mode): passed (screenshots in $out)"
