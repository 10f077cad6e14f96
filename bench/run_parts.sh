#!/usr/bin/env bash
# The runs of the command line that the row sequencer, the copy budget and the threads once
# slowed, beside the plain run of the same lines (issue 29's figures): -g with 3 interleaved
# keys and with 10^4 keys, --max-gap on data without a gap, a missing value early among
# several y columns, 10^6 distinct keys of one point, a window of 10^5 points, 64 y columns,
# and the plain run beside cp. Each the best of REPEATS runs, its wall time, processor
# percentage and peak memory (GNU time); the default threads.
#   bench/run_parts.sh [BUILD] [POINTS] [REPEATS] [WORK_FOLDER]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
points=${2:-10000000}
repeats=${3:-3}
work=${4:-$(mktemp -d)}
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
best "cp of the plain file" cp "$work/plain.csv" /dev/stdout
best "plain, -w 5" "$dydx" -q -w 5 "$work/plain.csv"
best "plain, two y, -w 5" "$dydx" -q -w 5 -y 2,3 "$work/plain.csv"
best "keys3 as one series, -w 5" "$dydx" -q -w 5 -y 3 "$work/keys3.csv"
best "-g, 3 interleaved keys, -w 5" "$dydx" -q -w 5 -g 2 -y 3 "$work/keys3.csv"
best "-g, 10^4 keys, -w 5" "$dydx" -q -w 5 -g 2 -y 3 "$work/keys1e4.csv"
best "--max-gap 2, no gap, -w 5" "$dydx" -q -w 5 --max-gap 2 "$work/plain.csv"
best "two y, a missing value early, -w 5" "$dydx" -q -w 5 -y 2,3 "$work/early_missing.csv"
best "10^6 keys of one point" "$dydx" -q -g 2 -y 3 "$work/keys1e6.csv"
best "a window of 10^5 points" "$dydx" -q -w 100000 "$work/plain.csv"
best "64 y columns, -w 5" "$dydx" -q -w 5 -y 2-65 "$work/wide64.csv"
