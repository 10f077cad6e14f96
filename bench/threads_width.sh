#!/usr/bin/env bash
# The default threads against one thread as the y columns grow: peak resident memory (GNU
# time, on the program itself) and seconds for 1, 10, 100 and 1000 y columns (numbers of 3 or
# 4 digits, -w 10, 10^6, 2x10^5, 4x10^4 and 2x10^4 rows), on --threads 1, 2 and the default,
# output to a file; and 10^7 lines of x and one y on the default threads.
#   bench/threads_width.sh [BUILD] [WORK_FOLDER]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=${2:-$(mktemp -d)}
[ -n "${2:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
dydx=$build/dydx
python3 - "$work" <<'PY'
import math, os, sys
work = sys.argv[1]
for cols, rows in ((1, 10 ** 6), (10, 200000), (100, 40000), (1000, 20000)):
    with open(os.path.join(work, f"c{cols}.csv"), "w") as f:
        f.write("x," + ",".join(f"c{j}" for j in range(cols)) + "\n")
        for i in range(rows):
            f.write(f"{i}," + ",".join(f"{(i * 7 + j * 13) % 1000 / 10}" for j in range(cols)) + "\n")
with open(os.path.join(work, "narrow.txt"), "w") as f:
    for s in range(0, 10 ** 7, 10 ** 5):
        f.write("".join(f"{1.7e9 + 0.01 * i!r} {100 * math.sin(i / 1000)!r}\n"
                        for i in range(s, s + 10 ** 5)))
PY
uptime
for cols in 1 10 100 1000; do
  for threads in 1 2 default; do
    args=()
    [ "$threads" = default ] || args=(--threads "$threads")
    /usr/bin/time -f "$cols columns, threads $threads: %e s, %M KiB" \
      "$dydx" -q -w 10 -y "2-$((cols + 1))" "${args[@]}" "$work/c$cols.csv" > "$work/out"
  done
done
for i in 1 2 3; do
  /usr/bin/time -f "10^7 lines, default threads: %e s, %M KiB" "$dydx" -q -w 10 \
    "$work/narrow.txt" > "$work/out"
done
uptime
