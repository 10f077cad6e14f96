#!/usr/bin/env bash
# The weighted fits of the command line beside the uniform one: a kernel, a robust fit and the
# sandwich errors at order 2, window 21 on 10^7 points of uneven x (1.7e9 + i + a jitter of at
# most 0.3) on all threads, and --stderr beside the estimate alone at window 1001 on 10^6
# points on one thread (order 1, today's slopes, and order 2); each under GNU time, medians of
# REPEATS interleaved runs, the fields format to /dev/null.
#   bench/weighted_fit.sh [BUILD] [REPEATS] [WORK_FOLDER]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
repeats=${2:-3}
work=${3:-$(mktemp -d)}
[ -n "${3:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
dydx=$build/dydx
timer=/usr/bin/time
[ -x "$timer" ] || { echo "GNU time (/usr/bin/time, Debian package time) is needed"; exit 1; }

make_points() { # COUNT FILE
  [ -s "$2" ] || python3 - "$1" "$2" <<'PY'
import math, random, sys
n, path = int(sys.argv[1]), sys.argv[2]
rng = random.Random(21)
with open(path, "w") as f:
    for start in range(0, n, 100000):
        f.write("".join(f"{1.7e9 + i + rng.uniform(-0.3, 0.3)!r} "
                        f"{math.sin(i / 5000) * 100 + rng.gauss(0, 0.1)!r}\n"
                        for i in range(start, min(n, start + 100000))))
PY
}

: >"$work/results"
timed() { # NAME COMMAND...
  local name=$1
  shift
  "$timer" -f "%e %M" -o "$work/time" "$@" >/dev/null
  echo "$name $(cat "$work/time")" >>"$work/results"
}

make_points 10000000 "$work/uneven7"
make_points 1000000 "$work/uneven6"
fit=(-q -w 20 --order 2 --format fields)
for _ in $(seq "$repeats"); do
  timed "1e7 uniform" "$dydx" "${fit[@]}" "$work/uneven7"
  timed "1e7 --kernel tricube" "$dydx" "${fit[@]}" --kernel tricube "$work/uneven7"
  timed "1e7 --kernel epanechnikov" "$dydx" "${fit[@]}" --kernel epanechnikov "$work/uneven7"
  timed "1e7 --robust" "$dydx" "${fit[@]}" --robust "$work/uneven7"
  timed "1e7 --stderr" "$dydx" "${fit[@]}" --stderr "$work/uneven7"
  timed "1e7 --errors hc3" "$dydx" "${fit[@]}" --errors hc3 "$work/uneven7"
  timed "1e6 -w 1000 one thread" "$dydx" -q -w 1000 --threads 1 --format fields "$work/uneven6"
  timed "1e6 -w 1000 one thread --stderr" "$dydx" -q -w 1000 --threads 1 --stderr \
    --format fields "$work/uneven6"
  timed "1e6 -w 1000 --order 2 one thread" "$dydx" -q -w 1000 --order 2 --threads 1 \
    --format fields "$work/uneven6"
  timed "1e6 -w 1000 --order 2 one thread --stderr" "$dydx" -q -w 1000 --order 2 --threads 1 \
    --stderr --format fields "$work/uneven6"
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
