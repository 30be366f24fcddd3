#!/usr/bin/env bash
# profile.sh BUILD_DIR [OUT_DIR]: where start-up spends its instructions, for the program and the
# bare Qt program, under callgrind on a private X server with openbox (as run.sh measures them).
# Leaves callgrind.settings / callgrind.bare in OUT_DIR (a new temporary folder by default) and
# prints each one's total and its costliest functions, inclusive.
set -euo pipefail
build=$1
out=${2:-$(mktemp -d)}
mkdir -p "$out"
exec 5< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -t 20 display_no <&5
export DISPLAY=":$display_no"
ready=$(mktemp -u)
openbox --startup "touch $ready" >/dev/null 2>&1 &
wm_pid=$!
trap 'kill $wm_pid $xvfb_pid 2>/dev/null || true; rm -f $ready' EXIT
for _ in $(seq 300); do [[ -e $ready ]] && break; sleep 0.1; done
for who in settings bare; do
    program=$build/bench/settings_first_frame
    [[ $who == bare ]] && program=$build/bench/bare_qt
    valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.$who" "$program" >/dev/null 2>&1
    echo "== $who: $out/callgrind.$who"
    callgrind_annotate --inclusive=yes "$out/callgrind.$who" 2>/dev/null |
        sed -n '/PROGRAM TOTALS/p; /file:function/,$p' | head -"${TOP:-45}" || true
done
