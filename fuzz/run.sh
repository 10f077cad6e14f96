#!/usr/bin/env bash
# Runs each fuzz target for a set time: fuzz/run.sh BUILD SECONDS JOBS TARGET...
# Each target starts from its seed corpus (fuzz/corpus/<target>/) and what it finds goes to
# BUILD/corpus/<target>/. JOBS processes run each target side by side. A crash, a hang or
# a leak leaves its input in BUILD/artifacts/<target>/ and fails the run.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
jobs=$3
shift 3
seeds=$(cd "$(dirname "$0")/corpus" && pwd)
status=0
for target in "$@"; do
  corpus=$build/corpus/$target artifacts=$build/artifacts/$target logs=$build/logs/$target
  rm -rf "$artifacts" "$logs"
  mkdir -p "$corpus" "$artifacts" "$logs"
  (cd "$logs" && "$build/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
     -jobs="$jobs" -workers="$jobs" -artifact_prefix="$artifacts/" \
     "$corpus" "$seeds/$target" >run.log 2>&1) || true
  runs=$(cat "$logs"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
         awk '{ n += $1 } END { print n + 0 }')
  found=$(ls "$artifacts" | wc -l)
  echo "$target: $runs runs in $jobs x $seconds s, $found crashes, hangs or leaks"
  if [ "$found" -ne 0 ]; then
    ls "$artifacts"
    status=1
  elif [ "$runs" -eq 0 ]; then
    echo "$target ran no input:"
    tail -n 20 "$logs/run.log" "$logs"/fuzz-*.log 2>/dev/null || true
    status=1
  fi
done
exit $status
