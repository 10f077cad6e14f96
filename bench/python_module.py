#!/usr/bin/python3
"""The Python module beside numpy programs of the same centred fit, in one process:

    python_module.py [BUILD_DIR] [REPEATS]

(under Debian's python3, with the module built in BUILD_DIR/python by `make python`; default
build/, 7 repeats). On 10^6 points (x = 1.7e9 + 0.01 i plus a jitter, a smooth y) and windows 4
and 1000, times the fit on arrays already in memory: `dydx.slopes` on all threads and on one,
and two numpy programs of the same fit:
- "numpy windows": vectorised over windows as bench/compare_numpy.py writes it (a view of
  windows x entries, the centred differences and products formed for each window and summed
  along it), centred, a block of centres at a time so the arrays stay near 8 MiB;
- "numpy offsets": bench/peer_numpy.py's fit, a loop over the window's offsets vectorised over
  a block of centres, the sums in the fit's order (the same bits as dydx).
Prints the median seconds (runs interleaved; a third of the repeats at window 1000), each program's time over dydx's, the largest relative difference
from dydx's slopes, and the memory each takes beyond its inputs: the peak of what numpy and
Python allocate (tracemalloc) and the growth of the peak resident set (reset before each
call through /proc/self/clear_refs)."""

import os
import statistics
import sys
import time
import tracemalloc

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peer_numpy import centred_slopes  # noqa: E402

POINTS = 10 ** 6
WINDOWS = (4, 1000)


def numpy_windows(x, y, window_points):
    """The centred fit over a view of windows x entries, a block of centres at a time."""
    half = window_points // 2
    width = 2 * half + 1
    count = len(x) - 2 * half
    block = max(1, (1 << 20) // width)
    slopes = np.empty(count)
    wx, wy = sliding_window_view(x, width), sliding_window_view(y, width)
    with np.errstate(all="ignore"):
        for start in range(0, count, block):
            end = min(count, start + block)
            u = wx[start:end] - x[start + half:end + half, None]
            v = wy[start:end] - y[start + half:end + half, None]
            sum_x, sum_y = u.sum(axis=1), v.sum(axis=1)
            sum_xy, sum_xx = (u * v).sum(axis=1), (u * u).sum(axis=1)
            slopes[start:end] = ((sum_xy - (sum_x * sum_y) / width)
                                 / (sum_xx - (sum_x * sum_x) / width))
    return slopes


def status_kib(field):
    """A memory figure of this process (VmRSS, VmHWM) from /proc/self/status, in KiB."""
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def memory(run):
    """The memory of one call beyond what was resident before it: the peak of what numpy and
    Python allocate (MiB), and the growth of the peak resident set (MiB)."""
    with open("/proc/self/clear_refs", "w") as refs:
        refs.write("5")  # the peak resident set starts again from what is resident now
    before = status_kib("VmRSS")
    tracemalloc.start()
    result = run()
    _, traced = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    grown = (status_kib("VmHWM") - before) / 1024
    return result, traced / 2 ** 20, grown


def timings(programs, repeats):
    """Each program's median seconds, the runs interleaved so a change of the machine's pace
    falls on every program alike."""
    times = {name: [] for name in programs}
    for _ in range(repeats):
        for name, run in programs.items():
            start = time.perf_counter()
            run()
            times[name].append(time.perf_counter() - start)
    return {name: statistics.median(t) for name, t in times.items()}


def main(build_dir, repeats):
    sys.path.insert(0, os.path.join(build_dir, "python"))
    import dydx

    rng = np.random.default_rng(18)
    i = np.arange(POINTS)
    x = 1.7e9 + 0.01 * i + rng.uniform(0, 1e-3, POINTS)
    y = np.sin(1e-4 * i) + 1e-6 * rng.standard_normal(POINTS)
    print(f"dydx {dydx.__version__}, {POINTS} points, {os.cpu_count()} processors, median of "
          f"{repeats} runs; result array {8 * POINTS / 2 ** 20:.1f} MiB")
    print(f"{'window':>6} {'program':<18} {'seconds':>9} {'x dydx':>8} {'max rel diff':>13}"
          f" {'traced MiB':>10} {'RSS+ MiB':>9}")
    for window in WINDOWS:
        programs = {
            "dydx.slopes": lambda: dydx.slopes(x, y, window),
            "dydx.slopes 1 thr": lambda: dydx.slopes(x, y, window, threads=1),
            "numpy offsets": lambda: centred_slopes(x, y, window),
            "numpy windows": lambda: numpy_windows(x, y, window),
        }
        seconds = timings(programs, repeats if window < 100 else max(1, repeats // 3))
        base = programs["dydx.slopes"]()
        for name, run in programs.items():
            slopes, traced, grown = memory(run)
            with np.errstate(all="ignore"):
                diff = np.nanmax(np.abs(slopes - base) / np.abs(base))
            ratio = seconds[name] / seconds["dydx.slopes"]
            print(f"{window:>6} {name:<18} {seconds[name]:>9.4f} {ratio:>8.1f}"
                  f" {diff:>13.2g} {traced:>10.1f} {grown:>9.1f}")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build"),
         int(sys.argv[2]) if len(sys.argv) > 2 else 7)
