#!/usr/bin/env bash
# The runs of the command line that the row sequencer, the copy budget and the threads once
# slowed, beside the plain run of the same lines (issue 29's figures): -g with 3 interleaved
# keys and with 10^4 keys, --max-gap on data without a gap, a missing value early among
# several y columns, 10^6 distinct keys of one point, a window of 10^5 points, 64 y columns,
# and the plain run beside cp. Each the best of REPEATS runs, its wall time, processor
# percentage and peak memory (GNU time); the default threads. With OTHER_BUILD each run goes
# once through each build in turn, REPEATS times, and each build's median run is shown (the
# two builds under the same load).
#   bench/run_parts.sh [BUILD] [POINTS] [REPEATS] [WORK_FOLDER] [OTHER_BUILD]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
points=${2:-10000000}
repeats=${3:-3}
work=${4:-$(mktemp -d)}
other=${5:+$(cd "$5" && pwd)/dydx}
[ -n "${4:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
dydx=$build/dydx
python3 - "$work" "$points" <<'PY'
import math, os, sys
work, n = sys.argv[1], int(sys.argv[2])
def write(name, rows):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        with open(path, "w") as f:
            f.writelines(rows)
write("plain.csv", (f"{i},{math.sin(i / 500):.9f},{math.cos(i / 300):.9f}\n" for i in range(n)))
write("keys3.csv", (f"{i},k{i % 3},{math.sin(i / 500):.9f}\n" for i in range(n)))
write("keys1e4.csv", (f"{i},k{i % 10000},{math.sin(i / 500):.9f}\n" for i in range(n)))
write("keys1e6.csv", (f"{i},k{i},{i % 7}\n" for i in range(10 ** 6)))
write("early_missing.csv", (f"{i},{'NA' if i == 10 else f'{math.sin(i / 500):.9f}'},"
                            f"{math.cos(i / 300):.9f}\n" for i in range(n)))
write("wide64.csv", (f"{i}," + ",".join(f"{math.sin(i / 50 + j):.5f}" for j in range(64)) + "\n"
                     for i in range(n // 64)))
PY
best() {
  local name=$1
  shift
  local line fastest=""
  for _ in $(seq "$repeats"); do
    line=$( { /usr/bin/time -f "%e s, %P, %M KiB" "$@" > /dev/null; } 2>&1 | tail -1)
    if [ -z "$fastest" ] || [ "$(echo "${line%% s*} < ${fastest%% s*}" | bc)" = 1 ]; then
      fastest=$line
    fi
  done
  echo "$name: $fastest"
}
# The median of the runs of GNU time's lines on standard input, by wall time.
median() {
  sort -n | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }'
}
# A run of dydx (its arguments after the name): the best of REPEATS, or with OTHER_BUILD both
# builds' medians, interleaved.
both() {
  local name=$1
  shift
  if [ -z "$other" ]; then
    best "$name" "$dydx" "$@"
    return
  fi
  local runs_this="" runs_other=""
  for _ in $(seq "$repeats"); do
    runs_this+=$( { /usr/bin/time -f "%e s, %P, %M KiB" "$dydx" "$@" > /dev/null; } 2>&1 | tail -1)$'\n'
    runs_other+=$( { /usr/bin/time -f "%e s, %P, %M KiB" "$other" "$@" > /dev/null; } 2>&1 | tail -1)$'\n'
  done
  echo "$name: $(printf '%s' "$runs_this" | median); other build: $(printf '%s' "$runs_other" | median)"
}
best "cp of the plain file" cp "$work/plain.csv" /dev/stdout
both "plain, -w 5" -q -w 5 "$work/plain.csv"
both "plain, two y, -w 5" -q -w 5 -y 2,3 "$work/plain.csv"
both "keys3 as one series, -w 5" -q -w 5 -y 3 "$work/keys3.csv"
both "-g, 3 interleaved keys, -w 5" -q -w 5 -g 2 -y 3 "$work/keys3.csv"
both "-g, 10^4 keys, -w 5" -q -w 5 -g 2 -y 3 "$work/keys1e4.csv"
both "--max-gap 2, no gap, -w 5" -q -w 5 --max-gap 2 "$work/plain.csv"
both "two y, a missing value early, -w 5" -q -w 5 -y 2,3 "$work/early_missing.csv"
both "10^6 keys of one point" -q -g 2 -y 3 "$work/keys1e6.csv"
both "a window of 10^5 points" -q -w 100000 "$work/plain.csv"
both "64 y columns, -w 5" -q -w 5 -y 2-65 "$work/wide64.csv"
