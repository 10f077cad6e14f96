#!/bin/sh
# Times the whole dydx process on 20000 points beside the input/output floor (bench/io_floor:
# the same input read, the same number of lines written one write each), then the scaling
# with the window size. Both commands start through sh with the same redirections, so the
# comparison carries the same start-up cost. Usage: bench/whole_process.sh [BUILD]
set -eu
build=$(cd "${1:-build}" && pwd)
command -v hyperfine >/dev/null || { apt-get update && apt-get install -y hyperfine; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PY'
import math
with open("points.dat", "w") as f:
    for i in range(20000):
        x = i * 0.001
        f.write("%.17g %.17g\n" % (x, math.sin(x) * math.exp(-x / 7)))
PY
for w in 4 2 100 1000 10000; do printf '%s\npoints.dat\nout.dat\n' $w > "answers$w"; done
hyperfine -N --warmup 3 --runs 40 --export-markdown floor.md \
  --prepare 'rm -f out.dat' "sh -c '$build/dydx < answers4 > /dev/null'" \
  --prepare 'rm -f out.dat' "sh -c '$build/bench/io_floor points.dat out.dat 19996 < answers4 > /dev/null'"
cat floor.md
echo
echo "Window-size scaling, 20000 points:"
for w in 2 100 1000 10000; do
  hyperfine -N --warmup 1 --runs 10 --export-markdown "w$w.md" --prepare 'rm -f out.dat' \
    "sh -c '$build/dydx < answers$w > /dev/null'" >/dev/null
  printf 'window %6s: ' $w; tail -n 1 "w$w.md"
done
