#!/usr/bin/env bash
# profile.sh BUILD_DIR [OUT_DIR]: where start-up spends its instructions, for the program and the
# bare Qt program, under callgrind on a private X server with openbox (as run.sh measures them).
# Leaves callgrind.settings / callgrind.bare in OUT_DIR (a new temporary folder by default) and
# prints each one's total and its costliest functions, inclusive.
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
    valgrind --tool=callgrind --callgrind-out-file="$keep/callgrind.$who" "$program" >/dev/null 2>&1
    echo "== $who: $keep/callgrind.$who"
    callgrind_annotate --inclusive=yes "$keep/callgrind.$who" 2>/dev/null |
        sed -n '/PROGRAM TOTALS/p; /file:function/,$p' | head -"${TOP:-45}" || true
done
