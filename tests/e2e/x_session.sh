# Sourced by the end-to-end scripts: a private X server with openbox, and the helpers they share.
# The caller defines fail() and sets $out before sourcing; cleanup kills $prog_pid if set.

# A private display (1024x768 unless XVFB_SCREEN says otherwise): Xvfb picks a free number and
# tells us through a pipe.
exec 5< <(Xvfb -displayfd 1 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -t 20 display_no <&5 || fail "Xvfb did not start"
export DISPLAY=":$display_no"
# openbox runs its start-up command once it manages windows; a window mapped before that can be
# left unmapped for good.
# OPENBOX_MARGINS="LEFT TOP" keeps that much of the screen free, as a desktop's dock and top bar
# do: maximised windows and the work area start after it.
rm -f "$out/wm-ready"
wm_args=()
if [[ -n ${OPENBOX_MARGINS:-} ]]; then
    read -r margin_left margin_top <<<"$OPENBOX_MARGINS"
    sed -e "/<margins>/,/<\/margins>/{s|<top>0</top>|<top>$margin_top</top>|;s|<left>0</left>|<left>$margin_left</left>|}" \
        /etc/xdg/openbox/rc.xml >"$out/openbox-rc.xml"
    wm_args=(--config-file "$out/openbox-rc.xml")
fi
openbox "${wm_args[@]}" --startup "touch $out/wm-ready" >/dev/null 2>&1 &
wm_pid=$!
prog_pid=
cleanup() {
    [[ -n $prog_pid ]] && kill "$prog_pid" 2>/dev/null || true
    kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# shellcheck source=helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/helpers.sh"
# exit_by_menu MAIN-WINDOW LOG: File, Exit must end the program ($prog_pid) with exit code 0.
exit_by_menu() {
    xdotool windowactivate --sync "$1" key alt+f key e
    for _ in $(seq 300); do
        kill -0 "$prog_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$prog_pid" 2>/dev/null && fail "File, Exit did not end the program"
    set +e
    wait "$prog_pid"
    local code=$?
    set -e
    prog_pid=
    [[ $code == 0 ]] || fail "the program exited with code $code: $(cat "$2")"
}

wait_for "the window manager" test -e "$out/wm-ready"

# start_program [NAME=VALUE...] PROGRAM: starts the program with that environment (its output in
# $log), waits for its maximised Setup window and for the help window that opens by itself, and
# sets prog_pid, main and help.
start_program() {
    env "$@" >"$log" 2>&1 &
    prog_pid=$!
    wait_for "the Setup window" window_of Setup
    main=$(window_of Setup)
    wait_for "the Setup window to be maximised" \
        bash -c "xprop -id $main _NET_WM_STATE | grep -q MAXIMIZED_VERT"
    wait_for "the help window" window_of "Instructions for Settings utility"
    help=$(window_of "Instructions for Settings utility")
}
