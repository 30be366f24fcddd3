# Sourced by the end-to-end scripts: waiting, and finding windows and their sizes as X clients
# see them (on Xvfb or on Xwayland). The caller defines fail().

# wait_for DESCRIPTION COMMAND...: polls up to 30 s for a command to succeed (a sanitizer
# build under load starts slowly).
wait_for() {
    local what=$1
    shift
    for _ in $(seq 300); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for $what"
}
window_of() { xdotool search --onlyvisible --name "^$1\$" | head -n 1; }
no_window() { ! xdotool search --onlyvisible --name "^$1\$" | grep -q .; }
size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# geometry_of WINDOW: sets X, Y, WIDTH, HEIGHT to the client area on the screen.
geometry_of() {
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {print "X=" $4} /Absolute upper-left Y:/ {print "Y=" $4} /Width:/ {print "WIDTH=" $2} /Height:/ {print "HEIGHT=" $2}')"
}
