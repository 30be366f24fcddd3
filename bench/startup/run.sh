#!/usr/bin/env bash
# run.sh BUILD_DIR [RUNS]: start-up of the real program against the bare Qt program (the same
# first frame: icon, header line, the card photograph centred under a File / Settings / Help menu
# bar, the circles' rest glow), RUNS alternating runs each (21 by default) on one private X server
# with openbox. Prints the medians of the time to the first complete frame, the CPU time used by
# then (and its split into user mode and the kernel) and the peak resident memory of each
# finished process (the kernel's accounting, through first_frame_probe), and the ratios.
set -euo pipefail
build=$1
runs=${2:-21}
probe=$build/bench/first_frame_probe
# The end-to-end checks' private X server with openbox, ready once it returns.
out=$(mktemp -d)
fail() {
    echo "run.sh: $*" >&2
    exit 1
}
# shellcheck source=../../tests/e2e/x_session.sh
source "$(dirname "$0")/../../tests/e2e/x_session.sh"
trap 'cleanup; rm -rf "$out"' EXIT

# One untimed start of each first, so that neither pays for a cold file cache.
"$probe" "$build/bench/settings_first_frame" >/dev/null 2>&1
"$probe" "$build/bench/bare_qt" >/dev/null 2>&1
wall_s=() cpu_s=() rss_s=() user_s=() sys_s=() wall_b=() cpu_b=() rss_b=() user_b=() sys_b=()
for _ in $(seq "$runs"); do
    read -r w c m u k < <("$probe" "$build/bench/settings_first_frame" 2>/dev/null)
    wall_s+=("$w") cpu_s+=("$c") rss_s+=("$m") user_s+=("$u") sys_s+=("$k")
    read -r w c m u k < <("$probe" "$build/bench/bare_qt" 2>/dev/null)
    wall_b+=("$w") cpu_b+=("$c") rss_b+=("$m") user_b+=("$u") sys_b+=("$k")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
awk -v n="$runs" \
    -v ws="$(median "${wall_s[@]}")" -v wb="$(median "${wall_b[@]}")" \
    -v cs="$(median "${cpu_s[@]}")" -v cb="$(median "${cpu_b[@]}")" \
    -v ms="$(median "${rss_s[@]}")" -v mb="$(median "${rss_b[@]}")" \
    -v us="$(median "${user_s[@]}")" -v ub="$(median "${user_b[@]}")" \
    -v ks="$(median "${sys_s[@]}")" -v kb="$(median "${sys_b[@]}")" 'BEGIN {
    printf "medians of %d alternating runs, settings against bare Qt (icon, header, photograph, glow, File/Settings/Help)\n", n
    printf "first frame:    settings %6.1f ms, bare %6.1f ms, ratio %.2f (target 1.00)\n",
           ws / 1000, wb / 1000, ws / wb
    printf "CPU by then:    settings %6.1f ms, bare %6.1f ms, ratio %.2f (target 1.00)\n", cs / 1000, cb / 1000, cs / cb
    printf "  of it user:   settings %6.1f ms, bare %6.1f ms, ratio %.2f\n", us / 1000, ub / 1000, us / ub
    printf "  kernel:       settings %6.1f ms, bare %6.1f ms, ratio %.2f\n", ks / 1000, kb / 1000, ks / kb
    printf "peak resident:  settings %6.1f MiB, bare %6.1f MiB, ratio %.2f (target 1.03)\n",
           ms / 1024, mb / 1024, ms / mb }'
