#!/usr/bin/env bash
# The command line's fit family on large inputs: the ring's time and peak memory for a small,
# a large and a window wider than the data (10^6 points), and order 2 beside order 1 at
# window 101 on 10^7 points, on evenly spaced x (whole seconds) and on uneven x (jittered),
# each under GNU time, medians of REPEATS interleaved runs, output to /dev/null.
#   bench/fit_family_cli.sh [BUILD] [REPEATS] [WORK_FOLDER]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
repeats=${2:-3}
work=${3:-$(mktemp -d)}
[ -n "${3:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
dydx=$build/dydx
timer=/usr/bin/time
[ -x "$timer" ] || { echo "GNU time (/usr/bin/time, Debian package time) is needed"; exit 1; }

make_points() { # COUNT even|uneven FILE
  [ -s "$3" ] || python3 - "$1" "$2" "$3" <<'PY'
import math, random, sys
n, kind, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
rng = random.Random(21)
with open(path, "w") as f:
    for start in range(0, n, 100000):
        rows = []
        for i in range(start, min(n, start + 100000)):
            x = 1.7e9 + i + (rng.uniform(-0.3, 0.3) if kind == "uneven" else 0)
            rows.append(f"{x!r} {math.sin(i / 5000) * 100 + (i % 7) * 1e-3!r}\n")
        f.write("".join(rows))
PY
}

: >"$work/results"
timed() { # NAME COMMAND...
  local name=$1
  shift
  "$timer" -f "%e %M" -o "$work/time" "$@" >/dev/null
  echo "$name $(cat "$work/time")" >>"$work/results"
}

make_points 1000000 even "$work/even6"
make_points 10000000 even "$work/even7"
make_points 10000000 uneven "$work/uneven7"
for _ in $(seq "$repeats"); do
  timed "1e6 -w 4" "$dydx" -w 4 --format fields "$work/even6"
  timed "1e6 -w 20001" "$dydx" -w 20001 --format fields "$work/even6"
  timed "1e6 -w 100000000000" "$dydx" -q -w 100000000000 --format fields "$work/even6"
  for kind in even uneven; do
    timed "1e7 $kind order 1 -w 101" "$dydx" -w 101 --format fields "$work/${kind}7"
    timed "1e7 $kind order 2 -w 101" "$dydx" -w 101 --order 2 --format fields "$work/${kind}7"
  done
done
python3 - "$work/results" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    *name, seconds, kib = line.split()
    runs.setdefault(" ".join(name), []).append((float(seconds), int(kib)))
print("| run | seconds (median) | peak MiB (largest) |")
print("|---|---:|---:|")
for name, rows in runs.items():
    print(f"| {name} | {statistics.median(s for s, _ in rows):.2f} | "
          f"{max(k for _, k in rows) / 1024:.1f} |")
PY
