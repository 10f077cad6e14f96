#!/usr/bin/python3
"""Draws docs/robust.png, the picture of README's robust fit: a noisy series with outliers (a
sensor that now and then reads far off), and its rate of change from least squares and from
the robust fit (both order 2, windows of 41 points) beside the exact rate of the curve the
readings were drawn from.

    PYTHONPATH=build/python python3 docs/robust_picture.py [OUTPUT]   (make docs)"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import dydx  # noqa: E402


def main(output):
    rng = np.random.default_rng(30)
    x = np.sort(rng.uniform(0, 100, 1000))
    truth = 5 * np.sin(x / 8) + 0.05 * x
    rate = 5 / 8 * np.cos(x / 8) + 0.05
    y = truth + rng.normal(0, 0.3, len(x))
    spikes = rng.choice(len(x), 30, replace=False)  # 3% of the readings
    y[spikes] += rng.choice([-1, 1], 30) * rng.uniform(6, 14, 30)

    plain = dydx.derivative(x, y, window=41, order=2, edges="shrink")
    robust = dydx.derivative(x, y, window=41, order=2, edges="shrink", robust=True)

    figure, (top, bottom) = plt.subplots(2, 1, figsize=(8, 6), sharex=True,
                                         constrained_layout=True)
    top.plot(x, y, ".", color="0.6", markersize=3, label="readings, 3% of them far off")
    top.plot(x, truth, "--", color="black", linewidth=1, label="the curve they were drawn from")
    top.set_ylim(-19, 23)
    top.set_ylabel("y")
    top.legend(loc="upper right", frameon=False)
    bottom.plot(x, plain, color="tab:red", linewidth=1, label="least squares")
    bottom.plot(x, robust, color="tab:blue", label="robust=True (Tukey biweight)")
    bottom.plot(x, rate, "--", color="black", linewidth=1, label="exact rate")
    bottom.set_ylim(-2.2, 2.6)
    bottom.set_ylabel("dy/dx")
    bottom.set_xlabel("x")
    bottom.legend(loc="upper right", frameon=False)
    top.set_title("dydx.derivative(x, y, window=41, order=2, edges=\"shrink\", robust=...)",
                  fontsize=10)
    figure.savefig(output, dpi=100)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "docs/robust.png")
