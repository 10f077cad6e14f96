#!/usr/bin/env bash
# The command line where memory and time once followed the keys, the columns and the window
# rather than the data: 10^6 keys of one point each (-g), 1000 y columns of 20000 rows on one
# thread and on the default threads, and --edges shrink with a window wider than 50000 and
# 200000 points. Each run once, with its time and peak memory (GNU time).
#   bench/keys_columns_wide.sh [BUILD] [WORK_FOLDER]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=${2:-$(mktemp -d)}
[ -n "${2:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
dydx=$build/dydx
python3 - "$work" <<'PY'
import math, os, sys
work = sys.argv[1]
with open(os.path.join(work, "keys.csv"), "w") as f:
    f.write("g,x,y\n")
    for i in range(10 ** 6):
        f.write(f"k{i},{i},{i % 7}\n")
with open(os.path.join(work, "wide.csv"), "w") as f:
    f.write("x," + ",".join(f"c{j}" for j in range(1000)) + "\n")
    for i in range(20000):
        f.write(f"{i}," + ",".join(f"{math.sin(i / 50 + j):.6f}" for j in range(1000)) + "\n")
for n in (50000, 200000):
    with open(os.path.join(work, f"line{n}.txt"), "w") as f:
        for i in range(n):
            f.write(f"{i * 0.01!r} {math.sin(i / 1000)!r}\n")
PY
run() {
  local name=$1
  shift
  /usr/bin/time -f "$name: %e s, %M KiB" "$dydx" -q "$@" -o /dev/null
}
run "10^6 keys of one point" -g g -x x -y y "$work/keys.csv"
run "1000 columns, one thread" -w 10 -y 2-1001 --threads 1 "$work/wide.csv"
run "1000 columns, default threads" -w 10 -y 2-1001 "$work/wide.csv"
run "shrink, window 10^6, 50000 points" -w 1000000 --edges shrink "$work/line50000.txt"
run "shrink, window 10^6, 200000 points" -w 1000000 --edges shrink "$work/line200000.txt"
run "shrink, window 10^6, order 3, errors, 200000 points" -w 1000000 --order 3 --stderr \
  --edges shrink "$work/line200000.txt"
