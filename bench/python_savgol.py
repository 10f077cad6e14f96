#!/usr/bin/python3
"""dydx.derivative beside scipy's Savitzky-Golay filter on evenly spaced points:

    python_savgol.py [BUILD_DIR] [REPEATS]

(under Debian's python3, the package built in BUILD_DIR/python by `make python`; default
build/, 9 repeats). On 10^6 evenly spaced points of a noisy curve, the first derivative of
order-2 fits in windows of 101 points with the edges interpolated:
`dydx.derivative(x, y, window=101, order=2, deriv=1, edges="interp")` on all threads and on
one, beside `scipy.signal.savgol_filter(y, 101, 2, deriv=1, delta=dx, mode="interp")`. Prints
the median seconds of each (runs interleaved), scipy's time over dydx's, and the largest
difference between the two over scipy's largest value.

Two spacings: x = i / 1024 (a step that doubles hold exactly, so every window's offsets from
its centre are the same numbers and the fit library reuses one window's weights), and
x = 1700 + 0.001 i, even on paper but not in doubles (the offsets differ in their last bits
from window to window, and each window is fitted on its own; savgol_filter takes the step as
exact either way)."""

import os
import statistics
import sys
import time

import numpy as np
from scipy.signal import savgol_filter

POINTS = 10 ** 6


def main(build_dir, repeats):
    sys.path.insert(0, os.path.join(build_dir, "python"))
    import dydx

    for name, dx, x0 in (("x = i / 1024", 2.0 ** -10, 0.0), ("x = 1700 + 0.001 i", 1e-3, 1.7e3)):
        print(name)
        compare(dydx, x0 + dx * np.arange(POINTS), dx, repeats)


def compare(dydx, x, dx, repeats):
    rng = np.random.default_rng(1)
    y = np.sin(x * 3.0) + 1e-3 * rng.standard_normal(POINTS)
    programs = {
        "dydx, all threads": lambda: dydx.derivative(x, y, window=101, order=2, deriv=1,
                                                     edges="interp"),
        "dydx, 1 thread": lambda: dydx.derivative(x, y, window=101, order=2, deriv=1,
                                                  edges="interp", threads=1),
        "savgol_filter": lambda: savgol_filter(y, 101, 2, deriv=1, delta=dx, mode="interp"),
    }
    times = {name: [] for name in programs}
    results = {}
    for _ in range(repeats):
        for name, program in programs.items():
            start = time.perf_counter()
            results[name] = program()
            times[name].append(time.perf_counter() - start)
    scipy = results["savgol_filter"]
    largest = np.max(np.abs(scipy))
    print(f"{POINTS} points, window 101, order 2, first derivative, edges interp; "
          f"median of {repeats}")
    for name in programs:
        median = statistics.median(times[name])
        ratio = statistics.median(times["savgol_filter"]) / median
        difference = np.max(np.abs(results[name] - scipy)) / largest
        print(f"{name:20s} {median * 1e3:9.2f} ms   savgol / this {ratio:6.2f}   "
              f"max |this - savgol| / max |savgol| {difference:.2e}")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build"),
         int(sys.argv[2]) if len(sys.argv) > 2 else 9)
