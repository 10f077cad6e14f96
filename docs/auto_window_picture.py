#!/usr/bin/python3
"""Draws docs/auto_window.png, the picture of README's window chosen from the data: a noisy
series on uneven x (epoch seconds over a day) and its first derivative (order 2) at a window
too small, one too large and window="auto", beside the exact derivative of the curve the
readings were drawn from.

    PYTHONPATH=build/python python3 docs/auto_window_picture.py [OUTPUT]   (make docs)"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import dydx  # noqa: E402


def main(output):
    rng = np.random.default_rng(31)
    n = 3000
    u = np.cumsum(rng.exponential(1.0, n))
    u = (u - u[0]) / (u[-1] - u[0])
    x = 1.7e9 + 86400 * u
    hours = (x - x[0]) / 3600
    truth = np.sin(4 * np.pi * u) + np.exp(-((u - 0.7) / 0.03) ** 2)
    rate = (4 * np.pi * np.cos(4 * np.pi * u)
            - 2 * (u - 0.7) / 0.03 ** 2 * np.exp(-((u - 0.7) / 0.03) ** 2)) / 24  # per hour
    y = truth + rng.normal(0, 0.15, n)

    chosen = dydx.choose_window(x, y, order=2)
    per_hour = dict(order=2, edges="shrink", per="h", x_unit="s")
    windows = [(31, "tab:red", "too small", 0.5), (900, "tab:orange", "too large", 1.0),
               (chosen, "tab:blue", "auto", 1.0)]

    figure, (top, bottom) = plt.subplots(2, 1, figsize=(8, 6), sharex=True,
                                         constrained_layout=True)
    top.plot(hours, y, ".", color="0.6", markersize=2, label="readings (uneven x)")
    top.plot(hours, truth, "--", color="black", linewidth=1, label="the curve they were drawn from")
    top.set_ylabel("y")
    top.legend(loc="lower left", frameon=False)
    for window, color, name, alpha in windows:
        estimate = dydx.derivative(x, y, window=window, **per_hour)
        bottom.plot(hours, estimate, color=color, linewidth=1 if alpha == 1 else 0.7,
                    alpha=alpha, label=f"window={window} ({name})")
    bottom.plot(hours, rate, "--", color="black", linewidth=1, label="exact rate")
    bottom.set_ylim(-2.4, 1.6)
    bottom.set_ylabel("dy/dx per hour")
    bottom.set_xlabel("hours")
    bottom.legend(loc="lower left", ncol=2, fontsize=9, framealpha=0.9)
    top.set_title(f"dydx.derivative(x, y, window=..., order=2): "
                  f"dydx.choose_window(x, y, order=2) = {chosen}", fontsize=10)
    figure.savefig(output, dpi=100)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "docs/auto_window.png")
