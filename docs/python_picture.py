#!/usr/bin/python3
"""Draws docs/python.png, the picture of README's "From Python": a day of temperature readings
at uneven times with a gap, as a pandas Series on a DatetimeIndex; dydx.derivative's smoothed
curve (order 2, windows of 90 minutes, no estimate where a whole window does not fit) over
the readings, and its rate of change per hour with
two standard errors either side, beside the exact rate of the curve the readings were drawn
from.

    PYTHONPATH=build/python python3 docs/python_picture.py [OUTPUT]   (make docs)"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402

import dydx  # noqa: E402


def main(output):
    rng = np.random.default_rng(2026)
    # About one reading every 4 minutes, at uneven times; none from 13:00 to 14:30.
    minutes = np.sort(rng.uniform(0, 24 * 60, 360))
    minutes = minutes[(minutes < 13 * 60) | (minutes > 14.5 * 60)]
    hours = minutes / 60
    truth = 12 + 6 * np.sin((hours - 9) * np.pi / 12)
    rate = 6 * np.pi / 12 * np.cos((hours - 9) * np.pi / 12)  # degrees per hour
    times = pd.Timestamp("2026-07-14") + pd.to_timedelta(minutes, unit="min")
    readings = pd.Series(truth + rng.normal(0, 0.4, len(minutes)), index=times,
                         name="temperature")
    readings.iloc[[40, 41, 200]] = np.nan  # dropped readings: left out of the windows

    window = pd.Timedelta("90min")
    smooth = dydx.derivative(readings, span=window, order=2, deriv=0)
    slope, error = dydx.derivative(readings, span=window, order=2, deriv=1, stderr=True,
                                   per="h")
    exact = pd.Series(rate, index=times)
    # The lines pass over the dropped readings (NaN there) and break at the gap.
    gap = pd.Series([np.nan], index=[pd.Timestamp("2026-07-14 13:45")])
    slope, error = slope[slope.notna()], error[slope.notna()]
    smooth, slope, error, exact = (pd.concat([s.dropna(), gap]).sort_index()
                                   for s in (smooth, slope, error, exact))

    figure, (top, bottom) = plt.subplots(2, 1, figsize=(8, 6), sharex=True,
                                         constrained_layout=True)
    top.plot(readings.index, readings, ".", color="0.6", markersize=3, label="readings")
    top.plot(smooth.index, smooth, color="tab:blue", label="dydx, deriv=0 (smoothed)")
    top.set_ylabel("temperature (°C)")
    top.legend(loc="upper left", frameon=False)
    bottom.fill_between(slope.index, slope - 2 * error, slope + 2 * error, color="tab:orange",
                        alpha=0.3, linewidth=0, label="± 2 standard errors")
    bottom.plot(slope.index, slope, color="tab:orange", label="dydx, deriv=1, per=\"h\"")
    bottom.plot(exact.index, exact, "--", color="black", linewidth=1, label="exact rate")
    bottom.set_ylabel("rate (°C per hour)")
    bottom.legend(loc="upper right", frameon=False)
    bottom.xaxis.set_major_formatter(matplotlib.dates.DateFormatter("%H:%M"))
    top.set_title("dydx.derivative(readings, span=pd.Timedelta(\"90min\"), order=2, ...)",
                  fontsize=10)
    figure.savefig(output, dpi=100)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "docs/python.png")
