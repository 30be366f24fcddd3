#!/usr/bin/env bash
# hardening.sh FILE...: runs hardening-check (devscripts) on each program or library and passes
# when every line says yes. Two answers are not a fault and are accepted, each for a stated reason:
#  - "Position Independent Executable: no, regular shared library": a shared library is
#    position-independent by nature; the line is about executables.
#  - "Stack clash protection: unknown, no -fstack-clash-protection instructions found": the probes
#    appear only in functions whose frame exceeds a page or varies in size, so a file with none
#    has nothing to show. It is accepted only when the debug information says that every one of
#    our compilation units in the file was compiled with -fstack-clash-protection.
set -euo pipefail

fail=0
for file in "$@"; do
    [[ -f $file ]] || { echo "hardening: FAIL: no file $file" >&2; exit 1; }
    report=$(hardening-check "$file" 2>&1) || true
    echo "$report"
    while IFS= read -r line; do
        [[ $line =~ ^\ (.*):\ (.*)$ ]] || continue
        name=${BASH_REMATCH[1]} answer=${BASH_REMATCH[2]}
        case $answer in
        yes | "yes (some protected functions found)") continue ;;
        "no, regular shared library (ignored)")
            [[ $name == "Position Independent Executable" ]] && continue
            ;;
        "unknown, no -fstack-clash-protection instructions found")
            # Our units are those compiled from the source tree; the producer strings list the
            # options each was compiled with.
            producers=$(readelf --debug-dump=info "$file" 2>/dev/null |
                grep -A1 'DW_AT_producer' | grep -o 'GNU C.*' | sort -u)
            if [[ -n $producers ]] && ! grep -qv -- '-fstack-clash-protection' <<<"$producers"; then
                echo "hardening: $file: no frame needs stack clash probes; every unit compiled with -fstack-clash-protection"
                continue
            fi
            ;;
        esac
        echo "hardening: FAIL: $file: $name: $answer" >&2
        fail=1
    done <<<"$report"
done
exit $fail
