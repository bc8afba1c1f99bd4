#!/usr/bin/env bash
# Builds the fuzz preset (harnesses and seed corpora) and runs every harness for SECONDS, one after the
# other. Prints the executions of each; a crash, a sanitizer report, a leak or a broken rule is a finding,
# saved under build/fuzz/findings/, and the script then exits 1. TIMEOUT (seconds) goes to -timeout.
#   fuzz.sh SECONDS [HARNESS...]      (harnesses: ogg_source wav_source stream_player script scenario)
# The corpus each harness grows is kept in build/fuzz/corpus/<harness> for the next run; the full
# output of a run is in build/fuzz/logs/<harness>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz.sh SECONDS [HARNESS...]}
shift
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(ogg_source wav_source stream_player script scenario)
timeout=${TIMEOUT:-10}
# Known leaks of the system's codecs, which ostrel cannot free.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
mkdir -p "$build/findings" "$build/logs"
found=0
printf '%-15s %12s %8s  %s\n' harness executions exec/s result
for harness in "${harnesses[@]}"; do
  corpus="$build/corpus/$harness"
  log="$build/logs/$harness.log"
  mkdir -p "$corpus"
  result=ok
  if ! "$build/fuzz/${harness}_fuzzer" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1 \
       -artifact_prefix="$build/findings/$harness-" "$corpus" "$build/seeds/$harness" >"$log" 2>&1; then
    found=1
    artifact=$(grep -o "Test unit written to .*" "$log" | tail -n1 | sed 's/Test unit written to //')
    summary=$(grep -m1 -E 'SUMMARY|ERROR: libFuzzer|broken rule|runtime error' "$log" || true)
    result="FINDING ${artifact:-(no input saved)}: ${summary:-see $log}"
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-15s %12s %8s  %s\n' "$harness" "${executions:-?}" "${speed:-?}" "$result"
done
exit $found
