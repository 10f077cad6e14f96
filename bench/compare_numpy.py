"""Whole-process timing: dydx beside a numpy implementation of the same moving-window fit, on
20000 points and windows 4, 1000 and 10000, in the same run. Prints each program's median wall
time over the repeats, the ratios, each process's peak resident memory, and how far numpy's
slopes lie from dydx's.

    compare_numpy.py DYDX [REPEATS]             the comparison (compare_numpy.sh runs it)
    compare_numpy.py fit VARIANT WINDOW IN OUT   the numpy program itself, one whole process

The numpy program comes in two variants: "windows" forms the products inside each window, as
the fit is written (an array of windows x entries at once), and "entries" forms each product
once per entry and sums views of it, the leaner way to write it in numpy."""

import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

POINTS = 20000
WINDOWS = (4, 1000, 10000)


def numpy_fit(variant, window_points, input_name, output_name):
    import numpy as np
    from numpy.lib.stride_tricks import sliding_window_view as windows

    data = np.loadtxt(input_name, max_rows=POINTS).reshape(-1, 2)
    x, y = data[:, 0], data[:, 1]
    half = int(window_points / 2)  # truncated toward zero, as dydx does
    width = 2 * half + 1
    with open(output_name, "wb") as out:
        if half < 0 or len(x) < width:
            return
        wx, wy = windows(x, width), windows(y, width)
        sum_x, sum_y = wx.sum(axis=1), wy.sum(axis=1)
        if variant == "windows":
            sum_xy, sum_xx = (wx * wy).sum(axis=1), (wx * wx).sum(axis=1)
        else:
            sum_xy, sum_xx = windows(x * y, width).sum(axis=1), windows(x * x, width).sum(axis=1)
        slope = (sum_xy - (sum_x * sum_y) / width) / (sum_xx - (sum_x * sum_x) / width)
        centres = x[half:len(x) - half]
        np.savetxt(out, np.column_stack([centres, slope]), fmt="%24.15E", delimiter="",
                   newline="\r\n")


def write_input(path):
    # A smooth curve with a ripple, every value written exactly.
    with open(path, "w") as f:
        for i in range(1, POINTS + 1):
            x = 0.001 * i
            f.write(f"{x!r} {math.sin(x) + 1e-3 * math.cos(37 * x)!r}\n")


def timed(argv, stdin, directory, env=None):
    """Wall seconds and peak resident MiB of one whole process."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=directory, stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, env=env)
    proc.stdin.write(stdin)
    proc.stdin.close()
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError(f"{argv} ended with {proc.returncode}")
    return seconds, usage.ru_maxrss / 1024


def slopes(path):
    with open(path, "rb") as f:
        return [float(line.split()[1]) for line in f if line.strip()]


def compare(dydx, repeats):
    # numpy runs best without the OpenBLAS overrides of this machine's environment.
    numpy_env = {k: v for k, v in os.environ.items()
                 if k not in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE")}
    me = os.path.abspath(__file__)
    with tempfile.TemporaryDirectory(prefix="dydx-bench-") as d:
        write_input(os.path.join(d, "in.dat"))
        print(f"{POINTS} points, median of {repeats} runs each, runs interleaved")
        print(f"{'window':>7} {'program':<16} {'seconds':>9} {'peak MiB':>9} {'x dydx':>7}"
              f" {'max slope diff':>15}")
        for window in WINDOWS:
            programs = {
                "dydx": lambda out: timed([dydx], f"{window}\nin.dat\n{out}\n".encode(), d),
                "numpy windows": lambda out: timed(
                    [sys.executable, me, "fit", "windows", str(window), "in.dat", out], b"", d,
                    numpy_env),
                "numpy entries": lambda out: timed(
                    [sys.executable, me, "fit", "entries", str(window), "in.dat", out], b"", d,
                    numpy_env),
            }
            times = {name: [] for name in programs}
            peaks = {name: 0.0 for name in programs}
            for k in range(repeats):
                for name, run in programs.items():
                    out = f"out-{window}-{name.replace(' ', '-')}-{k}.dat"
                    seconds, peak = run(out)
                    times[name].append(seconds)
                    peaks[name] = max(peaks[name], peak)
            reference = slopes(os.path.join(d, f"out-{window}-dydx-0.dat"))
            base = statistics.median(times["dydx"])
            for name in programs:
                got = slopes(os.path.join(d, f"out-{window}-{name.replace(' ', '-')}-0.dat"))
                diff = max((abs(a - b) for a, b in zip(reference, got)), default=0.0)
                if len(got) != len(reference):
                    diff = math.inf
                median = statistics.median(times[name])
                print(f"{window:>7} {name:<16} {median:>9.4f} {peaks[name]:>9.1f}"
                      f" {median / base:>7.1f} {diff:>15.3g}")


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "fit":
        numpy_fit(sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5])
    else:
        compare(os.path.abspath(sys.argv[1]), int(sys.argv[2]) if len(sys.argv) > 2 else 7)
