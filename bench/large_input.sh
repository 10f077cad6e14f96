#!/usr/bin/env bash
# The command line on large inputs: writes 10^6 and 10^7 points (x = 1.7e9 + 0.01 i, %r %r
# text), then times, interleaved in one run, `cp` of the input, dydx on one thread and on all,
# dydx with window 1000, dydx on a sensor CSV of as many lines (a header, ISO 8601 time
# stamps with a fraction, two y columns, quoted fields none), dydx --format csv on one thread
# beside csv_floor (bench/csv_floor.cpp: the same numbers read with std::from_chars and
# written back with std::to_chars, nothing else), and the numpy and pandas peer programs of
# the same fit, each with its peak memory (GNU time), and prints the medians and the ratios.
#   bench/large_input.sh [BUILD] [REPEATS] [WORK_FOLDER]
# The peers (bench/peer_numpy.py, bench/peer_pandas.py: python3 PROG WINDOW INPUT OUTPUT) run
# once per size, and numpy on 10^6 points only; a peer that is not there (or its module) is
# named and skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
repeats=${2:-5}
work=${3:-$(mktemp -d)}
[ -n "${3:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
dydx=$build/dydx
floor=$build/bench/csv_floor
timer=/usr/bin/time
[ -x "$timer" ] || { echo "GNU time (/usr/bin/time, Debian package time) is needed"; exit 1; }

. "$(dirname "$0")/plain_points.sh"

# The sensor CSV of COUNT lines: time,temp,pressure, a stamp every 0.25 s from 2026-12-18.
make_sensor() { # COUNT FILE
  [ -s "$2" ] || python3 - "$1" "$2" <<'PY'
import datetime, math, sys
n, path = int(sys.argv[1]), sys.argv[2]
day = datetime.date(2026, 12, 18)
with open(path, "w") as f:
    f.write("time,temp,pressure\n")
    for start in range(0, n, 100000):
        rows = []
        for i in range(start, min(n, start + 100000)):
            s, q = divmod(i, 4)
            d, s = divmod(s, 86400)
            h, s = divmod(s, 3600)
            m, s = divmod(s, 60)
            frac = "" if q == 0 else "." + ("25", "5", "75")[q - 1]
            rows.append(f"{day + datetime.timedelta(days=d)}T{h:02d}:{m:02d}:{s:02d}{frac}Z,"
                        f"{20 + math.sin(i / 5000) * 5:.3f},{1013.25 + (i % 97) * 0.01:.2f}\n")
        f.write("".join(rows))
PY
}

# One timed run: NAME SIZE COMMAND...; appends "NAME SIZE seconds peak_KiB" to the results.
# The page cache's dirty pages of the runs before are written out first (sync), so that no run
# starts with gigabytes of them for the kernel's writeback to throttle. Even so, the all-thread
# run right after the one-thread run varies (0.15 to 0.7 s on 10^7 points, against 0.11 to
# 0.13 s alone, more of it system time): ordered_writer.sh's best of interleaved runs is the
# figure to compare with `cp`.
timed() {
  local name=$1 size=$2
  shift 2
  rm -f "$work/out"
  sync
  "$timer" -f "%e %M" -o "$work/time" "$@" >/dev/null
  echo "$name $size $(cat "$work/time")" >>"$work/results"
}

peer() { # NAME SIZE
  local program=$here/peer_$1.py
  if ! /usr/bin/python3 -c "import $1" 2>/dev/null; then
    echo "(no $1 module for /usr/bin/python3: $1 skipped)" >&2
  elif [ -f "$program" ]; then
    # Debian's python3, which has python3-numpy and python3-pandas.
    timed "$1" "$2" /usr/bin/python3 "$program" 4 "$work/in$2" "$work/out"
  else
    echo "(no $program: $1 skipped)" >&2
  fi
}

: >"$work/results"
threads=$(nproc)
for size in 1000000 10000000; do
  make_points "$size" "$work/in$size"
  make_sensor "$size" "$work/sensor$size.csv"
  bytes=$(stat -c %s "$work/in$size")
  echo "$size points: $bytes bytes of input" >&2
  for _ in $(seq "$repeats"); do
    timed cp "$size" cp "$work/in$size" "$work/out"
    timed dydx_1_thread "$size" "$dydx" -w 4 --threads 1 --format fields -o "$work/out" "$work/in$size"
    timed dydx_all_threads "$size" "$dydx" -w 4 --format fields -o "$work/out" "$work/in$size"
    timed dydx_window_1000 "$size" "$dydx" -w 1000 --format fields -o "$work/out" "$work/in$size"
    timed dydx_csv "$size" "$dydx" -w 4 --format csv -o "$work/out" "$work/in$size"
    timed dydx_csv_1_thread "$size" "$dydx" -w 4 --format csv --threads 1 -o "$work/out" \
      "$work/in$size"
    timed csv_floor "$size" "$floor" "$work/in$size" "$work/out"
    timed dydx_sensor_csv "$size" "$dydx" -w 4 -x time -y temp --format fields -o "$work/out" \
      "$work/sensor$size.csv"
  done
  [ "$size" -gt 1000000 ] || peer numpy "$size"
  peer pandas "$size"
  echo "$size $bytes" >>"$work/sizes"
done

python3 - "$work/results" "$work/sizes" "$threads" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
sizes = dict(line.split() for line in open(sys.argv[2]))
print(f"medians ({sys.argv[3]} processors); peak resident memory in MiB")
for size in sizes:
    runs = {}
    for name, s, seconds, peak in rows:
        if s == size:
            runs.setdefault(name, []).append((float(seconds), int(peak)))
    mb = int(sizes[size]) / 1e6
    cp = statistics.median(t for t, _ in runs["cp"])
    print(f"\n{int(size):,} points, {mb:.0f} MB of text")
    print(f"{'program':<18} {'seconds':>8} {'x cp':>6} {'MB/s':>7} {'peak':>7}")
    for name, times in runs.items():
        t = statistics.median(s for s, _ in times)
        peak = max(p for _, p in times) / 1024
        # GNU time counts in 10 ms: on 10^6 points `cp` may read 0 (see hyperfine's figures).
        ratio = f"{t / cp:6.2f}" if cp else f"{'-':>6}"
        print(f"{name:<18} {t:8.3f} {ratio} {mb / t if t else 0:7.0f} {peak:7.1f}")
    all_t = statistics.median(t for t, _ in runs["dydx_all_threads"])
    w1000 = statistics.median(t for t, _ in runs["dydx_window_1000"])
    print(f"window 1000 / window 4: {w1000 / all_t:.2f}")
    csv_1 = statistics.median(t for t, _ in runs["dydx_csv_1_thread"])
    floor = statistics.median(t for t, _ in runs["csv_floor"])
    print(f"csv on one thread / csv_floor: {csv_1 / floor:.2f}")
    sensor = statistics.median(t for t, _ in runs["dydx_sensor_csv"])
    print(f"sensor CSV / plain two columns (all threads): {sensor / all_t:.2f}")
    for peer in ("numpy", "pandas"):
        if peer in runs:
            print(f"{peer} / dydx all threads: {runs[peer][0][0] / all_t:.0f}")
PY
