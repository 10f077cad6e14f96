#!/usr/bin/python3
"""The window solve on x even in decimal but not in binary (x = 1.7e9 + 0.01 i, as time stamps
are: every window's differences from its centre change in their last bits, so no window reuses
another's factorisation), beside scipy's savgol_filter on the same y:

    /usr/bin/python3 bench/decimal_windows.py [BUILD_DIR] [BEFORE_BUILD_DIR] [POINTS]

For orders 2 to 4 (first derivative) and windows of 101 and 1001 points: dydx's estimate_series
on one thread (bench/fit_family_timing.cpp `decimal`, edges interp, best of 3), with and without
the standard errors, in BUILD_DIR and, when given, in BEFORE_BUILD_DIR (another build of the
same program, e.g. the tree before a change); savgol_filter(y, window, order, deriv=1,
delta=0.01, mode="interp") best of 3 (one thread: scipy has no other). 10^6 points unless
POINTS. Prints a Markdown table, the runs of each row one after the other."""

import os
import subprocess
import sys
import time

import numpy as np
from scipy.signal import savgol_filter

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
BEFORE = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else None
POINTS = int(float(sys.argv[3])) if len(sys.argv) > 3 else 10**6


def dydx_seconds(build, order, half, errors=False):
    timing = os.path.join(build, "bench", "fit_family_timing")
    args = [timing, "series", str(POINTS), str(order), "1", "window", str(half), "decimal", "1"]
    out = subprocess.run(args + (["errors"] if errors else []), capture_output=True, text=True,
                         check=True).stdout
    return float(out.split()[0])


def savgol_seconds(order, width):
    i = np.arange(POINTS, dtype=float)
    y = np.sin(i * 1e-3) + 1e-3 * np.cos(i * 0.7)  # fit_family_timing's y
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        savgol_filter(y, width, order, deriv=1, delta=0.01, mode="interp")
        best = min(best, time.perf_counter() - start)
    return best


def main():
    head = "| order | window | savgol s | dydx s | dydx / savgol | dydx --stderr s |"
    rule = "|---:|---:|---:|---:|---:|---:|"
    if BEFORE:
        head += " before s | before / savgol | before --stderr s |"
        rule += "---:|---:|---:|"
    print(head)
    print(rule)
    for half in (50, 500):
        for order in (2, 3, 4):
            savgol = savgol_seconds(order, 2 * half + 1)
            now = dydx_seconds(BUILD, order, half)
            row = (f"| {order} | {2 * half + 1} | {savgol:.3f} | {now:.3f} | {now / savgol:.1f} "
                   f"| {dydx_seconds(BUILD, order, half, True):.3f} |")
            if BEFORE:
                before = dydx_seconds(BEFORE, order, half)
                row += (f" {before:.3f} | {before / savgol:.1f} "
                        f"| {dydx_seconds(BEFORE, order, half, True):.3f} |")
            print(row, flush=True)


if __name__ == "__main__":
    main()
