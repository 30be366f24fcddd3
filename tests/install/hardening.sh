#!/usr/bin/env bash
# hardening.sh FILE...: runs hardening-check (devscripts) on each program or library and passes
# when every line says yes. A few other answers describe a file that has nothing to show rather
# than a missing flag; each is accepted only where that can be told from the file itself (the
# producer strings of its debug information list the options every unit was compiled with):
#  - Position Independent Executable "no, regular shared library": a shared library is
#    position-independent by nature; the line is about executables.
#  - Stack protected "no, not found!": -fstack-protector-strong guards only functions with arrays
#    or locals whose address is taken; accepted when every unit was compiled with it.
#  - Fortify Source functions "unknown, no protectable libc functions used": there is no call
#    that fortification would replace.
#  - Stack clash protection "unknown, no -fstack-clash-protection instructions found": probes
#    appear only in functions whose frame exceeds a page or varies in size; accepted when every
#    unit was compiled with -fstack-clash-protection.
#  - Control flow integrity "no, not found!": the linker marks a file only when every object in
#    it is marked, and the C library's start files (Scrt1.o, crti.o, crtn.o) on Debian 12 are not,
#    so no program there can be (/usr/bin/ls is not either). Accepted only while those start files
#    lack the mark and every unit of ours was compiled with -fcf-protection.
set -euo pipefail

fail=0

# Every compilation unit of the file lists the option among its compile options.
all_units_have() {
    local file=$1 option=$2 producers
    producers=$(readelf --debug-dump=info "$file" 2>/dev/null | grep 'DW_AT_producer' |
        grep -o 'GNU C.*' | sort -u)
    [[ -n $producers ]] && ! grep -qv -- "$option" <<<"$producers"
}

# The C library's start files carry no IBT/SHSTK property, so no linked program can.
start_files_unmarked() {
    local f
    for f in Scrt1.o crti.o crtn.o; do
        readelf -n "$(gcc -print-file-name=$f)" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK' ||
            return 0
    done
    return 1
}

for file in "$@"; do
    [[ -f $file ]] || { echo "hardening: FAIL: no file $file" >&2; exit 1; }
    report=$(hardening-check "$file" 2>&1) || true
    echo "$report"
    while IFS= read -r line; do
        [[ $line =~ ^\ (.*):\ (.*)$ ]] || continue
        name=${BASH_REMATCH[1]} answer=${BASH_REMATCH[2]}
        why=""
        case "$name|$answer" in
        *"|yes" | *"|yes (some protected functions found)") continue ;;
        "Position Independent Executable|no, regular shared library (ignored)")
            why="a shared library"
            ;;
        "Stack protected|no, not found!")
            all_units_have "$file" -fstack-protector-strong &&
                why="no function needs a guard; every unit compiled with -fstack-protector-strong"
            ;;
        "Fortify Source functions|unknown, no protectable libc functions used")
            why="no call that fortification replaces"
            ;;
        "Stack clash protection|unknown, no -fstack-clash-protection instructions found")
            all_units_have "$file" -fstack-clash-protection &&
                why="no frame needs probes; every unit compiled with -fstack-clash-protection"
            ;;
        "Control flow integrity|no, not found!")
            all_units_have "$file" -fcf-protection && start_files_unmarked &&
                why="the C library's start files are unmarked; every unit compiled with -fcf-protection"
            ;;
        esac
        if [[ -n $why ]]; then
            echo "hardening: $file: $name: accepted: $why"
        else
            echo "hardening: FAIL: $file: $name: $answer" >&2
            fail=1
        fi
    done <<<"$report"
done
exit $fail
