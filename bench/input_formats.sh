#!/usr/bin/env bash
# The command line on a sensor CSV beside plain numbers: writes 10^7 lines of a CSV with a
# header, ISO 8601 time stamps as x (2026-12-18T10:00:00.25Z, uneven steps of a quarter to a
# whole second) and two y columns, the same CSV with the stamps' seconds as numbers, and 10^7
# plain points (x = 1.7e9 + 0.01 i, `%r %r`, blanks, one y), then times, interleaved in one
# run, `cp` of each input and dydx on all threads (window 4, the fields format, -o), and
# prints the medians of the elapsed and of the processor seconds (user and system, all
# threads), the peaks (GNU time) and the ratios to the plain points.
#   bench/input_formats.sh [BUILD] [REPEATS] [WORK_FOLDER] [LINES]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
repeats=${2:-5}
work=${3:-$(mktemp -d)}
lines=${4:-10000000}
[ -n "${3:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
dydx=$build/dydx
timer=/usr/bin/time
[ -x "$timer" ] || { echo "GNU time (/usr/bin/time, Debian package time) is needed"; exit 1; }

. "$(dirname "$0")/plain_points.sh"

# time,a,b: a stamp 1 to 4 quarters of a second after the one before (the steps 1, 4, 2, 3,
# ... over and over), a temperature and a pressure; with `numbers`, the stamp's seconds since
# the epoch instead.
make_sensor() { # COUNT FILE stamps|numbers
  [ -s "$2" ] || python3 - "$1" "$2" "$3" <<'PY'
import datetime, math, sys
n, path, kind = int(sys.argv[1]), sys.argv[2], sys.argv[3]
start = datetime.datetime(2026, 12, 18, 10, tzinfo=datetime.timezone.utc)
epoch = int(start.timestamp())
steps = (1, 4, 2, 3, 1, 1, 3)
fractions = ("", ".25", ".5", ".75")
day_texts = {}
with open(path, "w") as f:
    f.write("time,a,b\n")
    quarters = 0
    for first in range(0, n, 100000):
        rows = []
        for i in range(first, min(n, first + 100000)):
            seconds, q = divmod(quarters, 4)
            if kind == "numbers":
                x = f"{epoch + seconds}{fractions[q]}"
            else:
                day, s = divmod(seconds + 36000, 86400)
                if day not in day_texts:
                    day_texts[day] = (start.date() + datetime.timedelta(days=day)).isoformat()
                h, s = divmod(s, 3600)
                m, s = divmod(s, 60)
                x = f"{day_texts[day]}T{h:02d}:{m:02d}:{s:02d}{fractions[q]}Z"
            rows.append(f"{x},{20 + math.sin(i / 5000) * 5:.3f},{1013.25 + (i % 97) * 0.01:.2f}\n")
            quarters += steps[i % len(steps)]
        f.write("".join(rows))
PY
}

# One timed run: NAME COMMAND...; appends "NAME seconds peak_KiB user system" to the results.
timed() {
  local name=$1
  shift
  rm -f "$work/out"
  "$timer" -f "%e %M %U %S" -o "$work/time" "$@" >/dev/null
  echo "$name $(cat "$work/time")" >>"$work/results"
}

make_points "$lines" "$work/plain.txt"
make_sensor "$lines" "$work/stamps.csv" stamps
make_sensor "$lines" "$work/seconds.csv" numbers
echo "$lines lines: $(stat -c %s "$work/plain.txt") bytes plain," \
  "$(stat -c %s "$work/stamps.csv") with stamps, $(stat -c %s "$work/seconds.csv") with seconds" >&2
: >"$work/results"
run=(-w 4 --format fields -o "$work/out")
one() { # NAME: one timed run of that name
  case $1 in
    cp_plain) timed "$1" cp "$work/plain.txt" "$work/out" ;;
    cp_stamps) timed "$1" cp "$work/stamps.csv" "$work/out" ;;
    plain) timed "$1" "$dydx" "${run[@]}" "$work/plain.txt" ;;
    plain_1_thread) timed "$1" "$dydx" "${run[@]}" --threads 1 "$work/plain.txt" ;;
    seconds_a_b) timed "$1" "$dydx" "${run[@]}" -x time -y a,b "$work/seconds.csv" ;;
    stamps_a) timed "$1" "$dydx" "${run[@]}" -x time -y a "$work/stamps.csv" ;;
    stamps_a_b) timed "$1" "$dydx" "${run[@]}" -x time -y a,b "$work/stamps.csv" ;;
    stamps_a_b_1_thread) timed "$1" "$dydx" "${run[@]}" --threads 1 -x time -y a,b \
      "$work/stamps.csv" ;;
  esac
}
names="cp_plain cp_stamps plain plain_1_thread seconds_a_b stamps_a stamps_a_b stamps_a_b_1_thread"
# Each round in a new order: a run after one on a single thread starts on idle cores, whose
# clock is slow for some milliseconds, and that should not fall on the same run every time.
for _ in $(seq "$repeats"); do
  for name in $(printf '%s\n' $names | shuf); do
    one "$name"
  done
done

python3 - "$work/results" "$(nproc)" $names <<'PY'
import statistics, sys
runs = {name: [] for name in sys.argv[3:]}
for name, seconds, peak, user, system in (line.split() for line in open(sys.argv[1])):
    runs.setdefault(name, []).append((float(seconds), int(peak), float(user) + float(system)))
med = {name: statistics.median(t for t, _, _ in times) for name, times in runs.items()}
cpu = {name: statistics.median(c for _, _, c in times) for name, times in runs.items()}
print(f"medians of {len(runs['plain'])} rounds, each in a new order ({sys.argv[2]} processors); peak resident MiB")
print(f"{'run':<22} {'seconds':>8} {'x plain':>8} {'cpu s':>7} {'x plain':>8} {'peak':>7}")
for name, times in runs.items():
    peak = max(p for _, p, _ in times) / 1024
    print(f"{name:<22} {med[name]:8.3f} {med[name] / med['plain']:8.2f} {cpu[name]:7.2f} "
          f"{cpu[name] / cpu['plain']:8.2f} {peak:7.1f}")
for label, two_y, plain in (("all threads", "stamps_a_b", "plain"),
                            ("1 thread", "stamps_a_b_1_thread", "plain_1_thread")):
    print(f"stamps, two y / plain ({label}): {med[two_y] / med[plain]:.2f} elapsed, "
          f"{cpu[two_y] / cpu[plain]:.2f} processor (target 2.5)")
PY
