#!/usr/bin/python3
"""A numpy program of dydx's centred fit, the peer a numpy user would write, for the large-input
benchmarks:

    peer_numpy.py WINDOW INPUT OUTPUT

Reads whitespace-separated x y lines with `numpy.loadtxt`, fits each window of 2 * (WINDOW / 2)
+ 1 points about its centre point, and writes the centre's x and the slope, one line each, with
`numpy.savetxt` (two 24-column fields, LF). Run it under Debian's python3 (/usr/bin/python3),
which has numpy.

The fit is vectorised over windows: for each offset d from -h to h, ascending, one array step
over a block of centres c forms u = x[c + d] - x[c] and v = y[c + d] - y[c] and adds them and
their products into the four sums. The centred products depend on the centre, so they cannot be
slid from one window to the next; looping over the offsets instead of forming an array of
windows x entries keeps the memory at a few block-sized arrays for any window (the time grows
with the window, as the fit's work does). The sums are taken in the order of the definition,
each product rounded before its addition (numpy never fuses them), so the slopes are the same
bits as dydx's for the same doubles.
"""

import sys

import numpy as np

# Centres fitted in one array step: the eight working arrays of a block stay in the cache.
BLOCK = 1 << 15


def centred_slopes(x, y, window_points):
    """The slopes of the full windows of x and y (float64 arrays of equal length), fitted about
    each window's centre point: an array of len(x) - 2 * h slopes, h = int(window_points / 2),
    empty when there is no full window."""
    half = int(window_points / 2)  # truncated toward zero, as dydx does
    count = len(x) - 2 * half
    if half < 0 or count < 1:
        return np.empty(0)
    divisor = float(2 * half + 1)
    slopes = np.empty(count)
    sums = np.empty((4, min(BLOCK, count)))
    u, v, t = (np.empty(min(BLOCK, count)) for _ in range(3))
    with np.errstate(all="ignore"):  # infinities and NaN flow through, as in dydx
        for start in range(0, count, BLOCK):
            size = min(BLOCK, count - start)
            sum_x, sum_y, sum_xy, sum_xx = (s[:size] for s in sums)
            bu, bv, bt = u[:size], v[:size], t[:size]
            a = x[start + half:start + half + size]
            b = y[start + half:start + half + size]
            sums[:, :size] = 0.0
            for j in range(start, start + 2 * half + 1):
                np.subtract(x[j:j + size], a, out=bu)
                np.subtract(y[j:j + size], b, out=bv)
                np.add(sum_x, bu, out=sum_x)
                np.add(sum_y, bv, out=sum_y)
                np.add(np.multiply(bu, bv, out=bt), sum_xy, out=sum_xy)
                np.add(np.multiply(bu, bu, out=bt), sum_xx, out=sum_xx)
            # denominator = sum_xx - (sum_x * sum_x) / n, numerator = sum_xy - (sum_x * sum_y) / n
            denominator = np.subtract(sum_xx, np.multiply(sum_x, sum_x, out=bu) / divisor, out=bu)
            numerator = np.subtract(sum_xy, np.multiply(sum_x, sum_y, out=bv) / divisor, out=bv)
            np.divide(numerator, denominator, out=slopes[start:start + size])
    return slopes


def write_slopes(output, x, slopes, window_points):
    """The centre x and slope lines, savetxt a block at a time (no copy of the whole table)."""
    half = int(window_points / 2)
    with open(output, "wb") as out:
        for start in range(0, len(slopes), BLOCK):
            part = slopes[start:start + BLOCK]
            block = np.column_stack([x[half + start:half + start + len(part)], part])
            np.savetxt(out, block, fmt="%24.15E", delimiter="", newline="\n")


def main(window, input_name, output_name):
    data = np.loadtxt(input_name, dtype=np.float64, usecols=(0, 1), ndmin=2)
    x, y = data[:, 0], data[:, 1]
    write_slopes(output_name, x, centred_slopes(x, y, window), window)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: peer_numpy.py WINDOW INPUT OUTPUT")
    main(int(sys.argv[1]), sys.argv[2], sys.argv[3])
