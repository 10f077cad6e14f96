#!/usr/bin/env bash
# The command line's time by thread count: dydx -w 4 on 10^6 and 10^7 points (the input of
# large_input.sh), output to a new file, with --threads 1, 2, 4, 8, 12 and 15 (or those
# given), runs interleaved, medians of the wall time and the CPU time.
#   bench/thread_counts.sh [BUILD] [REPEATS] [WORK_FOLDER] [FORMAT] [THREADS...]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
repeats=${2:-7}
format=${4:-fields}
# A folder made here is removed at the end; one given is kept (decided before the shift).
if [ -n "${3:-}" ]; then
  work=$3
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
shift $(($# < 4 ? $# : 4))
counts=${*:-1 2 4 8 12 15}
mkdir -p "$work"

. "$(dirname "$0")/plain_points.sh"

for size in 1000000 10000000; do make_points "$size" "$work/in$size"; done
# Timed here (os.wait4: the wall time and the child's CPU time to the microsecond).
python3 - "$build/dydx" "$work" "$repeats" "$format" $counts <<'PY'
import os, statistics, subprocess, sys, time
dydx, work, repeats, fmt, counts = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5:]
runs = {}
for size in (1000000, 10000000):
    for _ in range(repeats):
        for n in counts:
            out = os.path.join(work, "out")
            if os.path.exists(out):
                os.remove(out)
            start = time.perf_counter()
            child = subprocess.Popen([dydx, "-w", "4", "--threads", n, "--format", fmt, "-o", out,
                                      os.path.join(work, f"in{size}")])
            _, status, usage = os.wait4(child.pid, 0)
            wall = time.perf_counter() - start
            assert status == 0
            runs.setdefault((size, int(n)), []).append((wall, usage.ru_utime + usage.ru_stime))
print(f"--format {fmt}: medians of {repeats}, seconds; load {os.getloadavg()[0]:.1f} at the end")
print(f"{'points':>10} {'threads':>7} {'wall':>8} {'cpu':>7}")
for (size, n), times in sorted(runs.items()):
    print(f"{size:>10} {n:>7} {statistics.median(t for t, _ in times):8.4f} "
          f"{statistics.median(c for _, c in times):7.3f}")
PY
