# The plain points the command-line benchmarks time: x = 1.7e9 + 0.01 i, y a slow sine with
# a small ripple, `%r %r` with a blank. Sourced by large_input.sh, input_formats.sh and
# thread_counts.sh, so that their figures are of the same file.
#   make_points COUNT FILE   (kept when FILE is already there)
make_points() {
  [ -s "$2" ] || python3 - "$1" "$2" <<'PY'
import math, sys
n, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w") as f:
    for start in range(0, n, 100000):
        f.write("".join(f"{1.7e9 + 0.01 * i!r} {math.sin(i / 5000) * 100 + (i % 7) * 1e-3!r}\n"
                        for i in range(start, min(n, start + 100000))))
PY
}
