#!/usr/bin/env bash
# The command line beside `cp` of its input, each the best of REPEATS interleaved runs with the
# output to a new file: 10^7 and 10^6 points (the plain `x y` file of large_input.sh), window 4
# and window 1000, and -g with 3 keys on 3 x 10^6 lines. Each DYDX given is timed in turn.
#   bench/ordered_writer.sh REPEATS WORK_FOLDER DYDX...
set -euo pipefail
repeats=$1 work=$2
shift 2
mkdir -p "$work"

make_input() { # COUNT FILE [keyed]
  [ -s "$2" ] || python3 - "$@" <<'PY'
import math, sys
n, path, keyed = int(sys.argv[1]), sys.argv[2], len(sys.argv) > 3
with open(path, "w") as f:
    for start in range(0, n, 100000):
        f.write("".join(("abc"[i % 3] + " " if keyed else "") +
                        f"{1.7e9 + 0.01 * i!r} {math.sin(i / 5000) * 100 + (i % 7) * 1e-3!r}\n"
                        for i in range(start, min(n, start + 100000))))
PY
}
make_input 10000000 "$work/in7"
make_input 1000000 "$work/in6"
make_input 3000000 "$work/keyed" keyed

python3 - "$repeats" "$work" "$@" <<'PY'
import os, subprocess, sys, time
repeats, work, programs = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
out = os.path.join(work, "out")
cases = [("10^7 points, window 4", ["-w", "4"], "in7"),
         ("10^7 points, window 1000", ["-w", "1000"], "in7"),
         ("10^6 points, window 4", ["-w", "4"], "in6"),
         ("10^6 points, window 1000", ["-w", "1000"], "in6"),
         ("3 x 10^6 lines, -g, 3 keys", ["-w", "4", "-g", "1", "-x", "2", "-y", "3"], "keyed")]

def seconds(command):
    if os.path.exists(out):
        os.remove(out)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

print("load average before:", open("/proc/loadavg").read().split()[:3])
for name, flags, source in cases:
    source = os.path.join(work, source)
    runs = [("cp", ["cp", source, out])] + [
        (program, [program, *flags, "--format", "fields", "-o", out, source])
        for program in programs]
    best = {}
    for _ in range(repeats):
        for label, command in runs:
            best[label] = min(best.get(label, float("inf")), seconds(command))
    print(f"{name}: cp {best['cp']:.3f} s; " + "; ".join(
        f"{program} {best[program]:.3f} s, {best[program] / best['cp']:.2f} x cp"
        for program in programs), flush=True)
print("load average after:", open("/proc/loadavg").read().split()[:3])
PY
