#!/usr/bin/env bash
# profile.sh BUILD_DIR [OUT_DIR]: where start-up spends its instructions, for the program and the
# bare Qt program, under callgrind on a private X server with openbox (as run.sh measures them).
# Leaves callgrind.settings / callgrind.bare (the whole process) and callgrind.*.1 (up to the
# first frame's report, the first getrusage call) in OUT_DIR (a new temporary folder by default)
# and prints each one's total and its costliest functions, inclusive, then the instructions to
# the first frame by library.
set -euo pipefail
build=$1
keep=${2:-$(mktemp -d)}
mkdir -p "$keep"
# The end-to-end checks' private X server with openbox, ready once it returns.
out=$(mktemp -d)
fail() {
    echo "profile.sh: $*" >&2
    exit 1
}
# shellcheck source=../../tests/e2e/x_session.sh
source "$(dirname "$0")/../../tests/e2e/x_session.sh"
trap 'cleanup; rm -rf "$out"' EXIT
for who in settings bare; do
    program=$build/bench/settings_first_frame
    [[ $who == bare ]] && program=$build/bench/bare_qt
    valgrind --tool=callgrind --dump-before=getrusage --callgrind-out-file="$keep/callgrind.$who" \
        "$program" >/dev/null 2>&1
    echo "== $who: $keep/callgrind.$who"
    callgrind_annotate --inclusive=yes "$keep/callgrind.$who" 2>/dev/null |
        sed -n '/PROGRAM TOTALS/p; /file:function/,$p' | head -"${TOP:-45}" || true
done
# Each function's own instructions summed by the file it lives in ("ob=" names an object, in
# full the first time and by number after; a call's line after "calls=" is the callee's cost).
by_library() {
    awk '/^ob=/ { id = $1; sub(/^ob=/, "", id); if (NF > 1) name[id] = $2; ob = name[id]; next }
         /^cob=/ { id = $1; sub(/^cob=/, "", id); if (NF > 1) name[id] = $2; next }
         /^calls=/ { skip = 1; next }
         /^[0-9+*-]/ { if (skip) { skip = 0; next } n = split(ob, part, "/"); cost[part[n]] += $NF }
         END { for (o in cost) printf "%12.1f M  %s\n", cost[o] / 1e6, o }' "$1" | sort -rn | head -"${TOP:-12}"
}
for who in settings bare; do
    echo "== $who, to the first frame, by library: $keep/callgrind.$who.1"
    by_library "$keep/callgrind.$who.1"
done
