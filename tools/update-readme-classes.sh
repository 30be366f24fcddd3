#!/usr/bin/env bash
# update-readme-classes.sh [--check] [PAGECHECK]: rewrites the list of page classes in README.md
# (between <!-- classes:begin --> and <!-- classes:end -->) with what `pagecheck --classes`
# generates from the class registry. With --check it changes nothing and fails when the list is
# out of date. PAGECHECK defaults to build/tools/pagecheck (`cmake --build build --target pagecheck`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
pagecheck=${1:-$root/build/tools/pagecheck}
readme=${README:-$root/README.md}
begin='<!-- classes:begin -->'
end='<!-- classes:end -->'

if [[ ! -x $pagecheck ]]; then
    echo "update-readme-classes: no $pagecheck; build it first: cmake --build build --target pagecheck" >&2
    exit 2
fi
if [[ $(grep -cxF "$begin" "$readme") != 1 || $(grep -cxF "$end" "$readme") != 1 ]] ||
    (($(grep -nxF "$begin" "$readme" | cut -d: -f1) > $(grep -nxF "$end" "$readme" | cut -d: -f1))); then
    echo "update-readme-classes: $readme needs one line '$begin' followed by one line '$end'" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$pagecheck" --classes >"$work/classes"
# The README with the block between the markers replaced.
awk -v begin="$begin" -v end="$end" -v classes="$work/classes" '
    $0 == begin { print; while ((getline line < classes) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }
' "$readme" >"$work/README.md"

if cmp -s "$readme" "$work/README.md"; then
    exit 0
fi
if ((check)); then
    diff -u --label "README.md" --label "pagecheck --classes" "$readme" "$work/README.md" | head -n 60 >&2 || true
    echo "README.md's list of page classes differs from what pagecheck --classes generates from the class registry." >&2
    echo "Regenerate it with: tools/update-readme-classes.sh   (after cmake --build build)" >&2
    exit 1
fi
cp "$work/README.md" "$readme"
echo "README.md: list of page classes updated"
