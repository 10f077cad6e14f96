#!/usr/bin/python3
"""A window per centre (window="auto-local", dydx.choose_windows) against the one window of
window="auto":

    auto_local.py [BUILD_DIR] [--which=changing|auto_window|all] [--oracle] [--cost]
                  [--kernel=K] [--robust]

(under Debian's python3, the package built in BUILD_DIR/python by `make python`; default
build/). Cases with known derivatives, x as epoch seconds over one day, the derivative's root
mean squared error over the middle 60% of the points (edges "shrink"), as
bench/auto_window.py: "changing", series whose curvature changes (narrow bumps of several
widths and heights on a flat line, a chirp, a steep step beside a flat stretch), evenly and
Poisson-spaced, 2 x 10^3 points with noise 0.1 and 2 x 10^4 with noise 0.01, orders 2 and 3;
"auto_window", the 36 cases of bench/auto_window.py (same functions, spacings and seeds).
Prints each case's ratios to the best fixed window of the ladder 4 ... 768 carried on to 4096:
the global auto, the local choice, and the local choice over the global, with their geometric
means.

--kernel=K, --robust: every fit (the ladder's, auto's and the local one's) with that kernel or
the robust fit.

--oracle: also the best window per centre in hindsight, from rungs a factor sqrt(2) apart
from 2 (order + 2) + 1 points to half the series (each centre's rung of the least true squared
error averaged over its window): the most any choice of rungs could give.

--cost: on 10^6 Poisson-spaced points, the seconds of window="auto-local" beside one fit at
the global window, on every processor."""

import os
import sys
import time

import numpy as np

BUILD = next((a for a in sys.argv[1:] if not a.startswith("--")), "build")
WHICH = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--which=")), "all")
ORACLE = "--oracle" in sys.argv
KERNEL = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--kernel=")),
              "uniform")
ROBUST = "--robust" in sys.argv
sys.path.insert(0, os.path.join(BUILD, "python"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dydx  # noqa: E402
import auto_window  # noqa: E402

T0, DAY = 1.7e9, 86400.0
LADDER = auto_window.LADDER + auto_window.BEYOND


def moving_mean(values, width):
    """The mean of the finite values within width // 2 of each position."""
    half = max(0, int(width) // 2)
    finite = np.isfinite(values)
    sums = np.concatenate([[0.0], np.cumsum(np.where(finite, values, 0.0))])
    counts = np.concatenate([[0], np.cumsum(finite)])
    index = np.arange(values.size)
    lo, hi = np.maximum(index - half, 0), np.minimum(index + half + 1, values.size)
    with np.errstate(invalid="ignore", divide="ignore"):
        return (sums[hi] - sums[lo]) / (counts[hi] - counts[lo])


def oracle(x, y, order, truth):
    """Each centre's estimate at its best rung in hindsight."""
    windows, w = [], 2.0 * (order + 2) + 1
    while w <= x.size / 2:
        odd = 2 * int(round((w - 1) / 2)) + 1
        if not windows or odd > windows[-1]:
            windows.append(odd)
        w *= np.sqrt(2.0)
    fits = np.stack([dydx.derivative(x, y, window=w, order=order, edges="shrink")
                     for w in windows])
    error = np.stack([moving_mean((e - truth) ** 2, w) for e, w in zip(fits, windows)])
    error[~np.isfinite(error)] = np.inf
    return fits[np.argmin(error, axis=0), np.arange(x.size)]


def bump(width, height):
    return (lambda u: height * np.exp(-((u - 0.5) / width) ** 2),
            lambda u: -2 * height * (u - 0.5) / width ** 2 * np.exp(-((u - 0.5) / width) ** 2))


CHIRP = (lambda u: np.sin(2 * np.pi * (u + 4 * u ** 2)),
         lambda u: 2 * np.pi * (1 + 8 * u) * np.cos(2 * np.pi * (u + 4 * u ** 2)))
STEP_FLAT = (lambda u: np.tanh((u - 0.35) / 0.01),
             lambda u: 1 / (0.01 * np.cosh((u - 0.35) / 0.01) ** 2))
CHANGING = {
    "bump 0.01 x 1": bump(0.01, 1.0),
    "bump 0.01 x 0.2": bump(0.01, 0.2),
    "bump 0.03 x 1": bump(0.03, 1.0),
    "bump 0.03 x 0.2": bump(0.03, 0.2),
    "bump 0.1 x 1": bump(0.1, 1.0),
    "chirp 1 to 9": CHIRP,
    "step 0.01 + flat": STEP_FLAT,
}


def changing_cases():
    seed = 100
    for name in CHANGING:
        for spacing in ("even", "poisson"):
            for n, noise in ((2000, 0.1), (20000, 0.01)):
                for order in (2, 3):
                    seed += 1
                    yield seed, name, CHANGING[name], spacing, n, noise, order


def window_cases():
    for seed, name, spacing, n, noise, order in auto_window.cases():
        yield seed, name, auto_window.FUNCTIONS[name], spacing, n, noise, order


def one_case(seed, functions, spacing, n, noise, order):
    rng = np.random.default_rng(seed)
    f, df = functions
    u = auto_window.abscissae(spacing, n, rng)
    x = T0 + u * DAY
    y = f(u) + noise * rng.standard_normal(n)
    truth = df(u) / DAY
    middle = slice(n // 5, n - n // 5)
    fit = dict(order=order, edges="shrink", kernel=KERNEL, robust=ROBUST)
    errors = [auto_window.rmse(dydx.derivative(x, y, window=w, **fit), truth, middle)
              for w in LADDER]
    best = int(np.argmin(errors))
    window = dydx.choose_window(x, y, order=order, kernel=KERNEL, robust=ROBUST)
    auto = auto_window.rmse(dydx.derivative(x, y, window=window, **fit), truth, middle)
    estimate = dydx.derivative(x, y, window="auto-local", **fit)
    chosen = dydx.choose_windows(x, y, order=order, kernel=KERNEL, robust=ROBUST)
    local = auto_window.rmse(estimate, truth, middle)
    oracle_error = (auto_window.rmse(oracle(x, y, order, truth), truth, middle) if ORACLE
                    else float("nan"))
    spread = (int(np.percentile(chosen[middle], 10)), int(np.percentile(chosen[middle], 90)))
    return dict(best_w=LADDER[best], best=errors[best], window=window, auto=auto, local=local,
                oracle=oracle_error, spread=spread)


def geometric(values):
    return float(np.exp(np.mean(np.log(values))))


def table(title, cases):
    print(f"\n{title}\n")
    print("| function | x | points | order | best window | auto window | local windows "
          "(10-90%) | auto / best | local / best | " + ("oracle / best | " if ORACLE else "")
          + "local / auto |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|" + ("---:|" if ORACLE else "") + "---:|")
    rows = []
    for seed, name, functions, spacing, n, noise, order in cases:
        r = one_case(seed, functions, spacing, n, noise, order)
        rows.append(r)
        oracle = f"{r['oracle'] / r['best']:.3f} | " if ORACLE else ""
        print(f"| {name} | {spacing} | {n} | {order} | {r['best_w']} | {r['window']} | "
              f"{r['spread'][0]}-{r['spread'][1]} | {r['auto'] / r['best']:.3f} | "
              f"{r['local'] / r['best']:.3f} | {oracle}{r['local'] / r['auto']:.3f} |")
    auto = geometric([r["auto"] / r["best"] for r in rows])
    local = geometric([r["local"] / r["best"] for r in rows])
    ratio = geometric([r["local"] / r["auto"] for r in rows])
    print(f"\ngeometric means: auto / best {auto:.3f}, local / best {local:.3f}, "
          f"local / auto {ratio:.3f} (largest {max(r['local'] / r['auto'] for r in rows):.3f},"
          f" least {min(r['local'] / r['auto'] for r in rows):.3f})")
    if ORACLE:
        print(f"oracle / best {geometric([r['oracle'] / r['best'] for r in rows]):.3f}")


def cost():
    rng = np.random.default_rng(7)
    n = 10 ** 6
    u = np.cumsum(rng.exponential(1.0, n))
    u = (u - u[0]) / (u[-1] - u[0])
    x = T0 + u * DAY * 30
    y = np.sin(40 * np.pi * u) + 0.1 * rng.standard_normal(n)
    for order in (2, 3):
        window = dydx.choose_window(x, y, order=order)
        start = time.perf_counter()
        dydx.derivative(x, y, window=window, order=order)
        fitting = time.perf_counter() - start
        start = time.perf_counter()
        dydx.derivative(x, y, window="auto", order=order)
        auto = time.perf_counter() - start
        start = time.perf_counter()
        dydx.derivative(x, y, window="auto-local", order=order)
        local = time.perf_counter() - start
        print(f"order {order}: window {window}, one fit {fitting:.3f} s, auto {auto:.3f} s "
              f"({auto / fitting:.2f} fits), auto-local {local:.3f} s "
              f"({local / fitting:.2f} fits)")


def main():
    if "--cost" in sys.argv:
        cost()
        return
    if WHICH in ("changing", "all"):
        table("Series whose curvature changes", changing_cases())
    if WHICH in ("auto_window", "all"):
        table("The cases of auto_window.py", window_cases())


if __name__ == "__main__":
    main()
