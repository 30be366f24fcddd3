#!/usr/bin/env bash
# stale_readme.sh UPDATE PAGECHECK README: the README check fails, saying how to regenerate, on a
# copy of README.md whose class list lost a line or gained one; the regeneration command then
# makes the copy equal to what the check accepts.
set -euo pipefail
update=$1
pagecheck=$2
readme=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expect_caught() { # name of the copy
    if README=$work/$1 bash "$update" --check "$pagecheck" 2>"$work/$1.err"; then
        echo "FAIL: the check passed a README whose class list is $1" >&2
        exit 1
    fi
    if ! grep -q "Regenerate it with: tools/update-readme-classes.sh" "$work/$1.err"; then
        echo "FAIL: the check did not say how to regenerate ($1):" >&2
        cat "$work/$1.err" >&2
        exit 1
    fi
    README=$work/$1 bash "$update" "$pagecheck" >/dev/null
    README=$work/$1 bash "$update" --check "$pagecheck"
    # Outside the block nothing changed.
    cmp "$work/$1" "$work/expected"
}

# What the check accepts: the README regenerated.
cp "$readme" "$work/expected"
README=$work/expected bash "$update" "$pagecheck" >/dev/null

# A class item lost (the first line of the block after its legend that starts a class).
awk '/<!-- classes:begin -->/ { inblock = 1 } inblock && /^- \*\*/ && !done { done = 1; next } { print }' \
    "$work/expected" >"$work/shorter"
# A property the registry does not have.
sed 's/^<!-- classes:end -->$/- **`TGhost`** (a `TForm`): `Haunts` = `true`.\n&/' "$work/expected" >"$work/longer"
for copy in shorter longer; do
    if cmp -s "$work/$copy" "$work/expected"; then
        echo "FAIL: the $copy copy is no different; the markers were not found" >&2
        exit 1
    fi
    expect_caught "$copy"
done
echo "stale class lists caught and regenerated"
