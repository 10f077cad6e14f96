"""The fit family beside scipy's savgol_filter on evenly spaced x, and on uneven x alone:
    /usr/bin/python3 bench/fit_family.py [BUILD_DIR] [POINTS...]
For each point count, orders 1 to 4 (first derivative), windows of 5, 101 and 1001 points
and a span of 101 steps: dydx's estimate_series on all threads (bench/fit_family_timing.cpp,
edges interp, best of 3) beside savgol_filter(y, window, order, deriv=1, mode="interp")
(best of 3, one thread: scipy has no other). Prints a Markdown table."""

import os
import subprocess
import sys
import time

import numpy as np
from scipy.signal import savgol_filter

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
COUNTS = [int(float(c)) for c in sys.argv[2:]] or [10**6, 10**7]
TIMING = os.path.join(BUILD, "bench", "fit_family_timing")
WINDOWS = (("window", 2, 5), ("window", 50, 101), ("window", 500, 1001), ("span", 100.5, None))


def dydx_seconds(points, order, kind, size, spacing):
    out = subprocess.run([TIMING, "series", str(points), str(order), "1", kind, str(size), spacing],
                         capture_output=True, text=True, check=True).stdout
    return float(out.split()[0])


def savgol_seconds(points, order, width):
    i = np.arange(points, dtype=float)
    y = np.sin(i * 1e-3) + 1e-3 * np.cos(i * 0.7)
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        savgol_filter(y, width, order, deriv=1, delta=1.0, mode="interp")
        best = min(best, time.perf_counter() - start)
    return best


def main():
    print("| points | order | window | dydx even s | savgol s | savgol / dydx | dydx uneven s |")
    print("|---:|---:|---|---:|---:|---:|---:|")
    for points in COUNTS:
        for order in range(1, 5):
            for kind, size, width in WINDOWS:
                even = dydx_seconds(points, order, kind, size, "even")
                uneven = ""
                # The general method on 10^7 uneven points at window 1001 takes minutes.
                if not (points > 10**6 and (width or 0) > 101):
                    uneven = f"{dydx_seconds(points, order, kind, size, 'uneven'):.3f}"
                label = f"{width} points" if width else f"span {size:g} (101 points)"
                if width:
                    sg = savgol_seconds(points, order, width)
                    print(f"| {points:.0e} | {order} | {label} | {even:.3f} | {sg:.3f} | "
                          f"{sg / even:.1f} | {uneven} |", flush=True)
                else:
                    print(f"| {points:.0e} | {order} | {label} | {even:.3f} | | | {uneven} |",
                          flush=True)


if __name__ == "__main__":
    main()
