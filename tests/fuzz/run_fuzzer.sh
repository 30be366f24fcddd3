#!/usr/bin/env bash
# run_fuzzer.sh FUZZER SEEDS WORK SECONDS [DICT]: runs one libFuzzer target for SECONDS from the
# seed corpus SEEDS with a fixed seed. What it finds goes to WORK/artifacts; the inputs it adds
# to the corpus go to WORK/corpus, which starts empty unless FUZZ_KEEP_CORPUS=1 (tools/fuzz, so
# that long runs build on each other). Extra libFuzzer flags come from FUZZ_FLAGS.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4 dict=${5:-}

[[ ${FUZZ_KEEP_CORPUS:-0} == 1 ]] || rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"
args=(-seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
      -print_final_stats=1 -artifact_prefix="$work/artifacts/")
[[ -n $dict ]] && args+=(-dict="$dict")
# shellcheck disable=SC2206
args+=(${FUZZ_FLAGS:-})
echo "run_fuzzer: $fuzzer ${args[*]} $work/corpus $seeds"
exec "$fuzzer" "${args[@]}" "$work/corpus" "$seeds"
