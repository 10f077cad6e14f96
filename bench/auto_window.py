#!/usr/bin/python3
"""The window chosen from the data (window="auto", dydx -w auto) against known truth:

    auto_window.py [BUILD_DIR] [--no-r] [--cost] [--kernel=K] [--robust]

(under Debian's python3, the package built in BUILD_DIR/python by `make python`; default
build/). Test functions with known derivatives, on x as epoch seconds (1.7e9 on, over one
day): a smooth curve (two periods of a sine), a steep step (tanh of width 0.04 of the range)
and a narrow bump (a Gaussian of width 0.03 on a line); evenly spaced, clustered (bursts and
gaps: exponential steps, a tenth of them 20 times longer) and Poisson-spaced x; 2 x 10^3
points with noise 0.1 and 2 x 10^4 with noise 0.01; orders 2 and 3, the first derivative;
fixed seeds. For each case the derivative's root mean squared error over the middle 60% of
the points (edges "shrink") at the auto window, beside the best fixed window in hindsight
of the ladder 4, 6, 8, 12, ..., 512, 768 points (and of that ladder carried on to 4096,
where its best is its last window), and beside R's usual recipe: KernSmooth's
dpill bandwidth with locpoly(drv = 1, degree = order) (on x - x[0], since its binning loses
the digits of epoch seconds), interpolated to the points. Prints a table and the geometric
means and largest ratios to the best fixed window.

--kernel=K, --robust: every fit (the ladder's and auto's) with that kernel or the robust fit.

--cost: on 10^6 Poisson-spaced points, the seconds of choose_window beside one fit at the
window it chose, on every processor."""

import os
import subprocess
import sys
import tempfile
import time

import numpy as np

BUILD = next((a for a in sys.argv[1:] if not a.startswith("--")), "build")
KERNEL = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--kernel=")),
              "uniform")
ROBUST = "--robust" in sys.argv
sys.path.insert(0, os.path.join(BUILD, "python"))
import dydx  # noqa: E402

T0, DAY = 1.7e9, 86400.0
LADDER = [4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768]
# Beyond the ladder: where its best is its last window, the best may lie further out.
BEYOND = [1024, 1536, 2048, 3072, 4096]
FUNCTIONS = {
    "smooth": (lambda u: np.sin(4 * np.pi * u), lambda u: 4 * np.pi * np.cos(4 * np.pi * u)),
    "steep": (lambda u: np.tanh((u - 0.5) / 0.04),
              lambda u: 1 / (0.04 * np.cosh((u - 0.5) / 0.04) ** 2)),
    "bump": (lambda u: u + np.exp(-((u - 0.5) / 0.03) ** 2),
             lambda u: 1 - 2 * (u - 0.5) / 0.03 ** 2 * np.exp(-((u - 0.5) / 0.03) ** 2)),
}
SPACINGS = ("even", "clustered", "poisson")
R_RECIPE = """
suppressMessages(library(KernSmooth))
a <- commandArgs(TRUE)
d <- read.table(a[1])
x <- d[[1]]; y <- d[[2]]
h <- dpill(x, y)
f <- locpoly(x, y, drv = 1, degree = as.integer(a[3]), bandwidth = h, gridsize = 2001)
write.table(approx(f$x, f$y, xout = x, rule = 2)$y, a[2], row.names = FALSE,
            col.names = FALSE)
"""


def abscissae(kind, n, rng):
    if kind == "even":
        return np.linspace(0.0, 1.0, n)
    steps = rng.exponential(1.0, n)
    if kind == "clustered":
        steps *= np.where(rng.random(n) < 0.1, 20.0, 1.0)
    u = np.cumsum(steps)
    return (u - u[0]) / (u[-1] - u[0])


def rmse(estimate, truth, middle):
    """inf for a window that leaves a point without an estimate (too few weighted points)."""
    value = float(np.sqrt(np.mean((estimate[middle] - truth[middle]) ** 2)))
    return value if np.isfinite(value) else float("inf")


def kernsmooth(x, y, order):
    with tempfile.TemporaryDirectory() as folder:
        data, out, recipe = (os.path.join(folder, n) for n in ("in.txt", "out.txt", "r.R"))
        np.savetxt(data, np.column_stack([x - x[0], y]), fmt="%.17g")
        with open(recipe, "w") as f:
            f.write(R_RECIPE)
        subprocess.run(["Rscript", recipe, data, out, str(order)], check=True)
        return np.loadtxt(out)


def cases():
    seed = 0
    for name in FUNCTIONS:
        for spacing in SPACINGS:
            for n, noise in ((2000, 0.1), (20000, 0.01)):
                for order in (2, 3):
                    seed += 1
                    yield seed, name, spacing, n, noise, order


def one_case(seed, name, spacing, n, noise, order, with_r):
    rng = np.random.default_rng(seed)
    f, df = FUNCTIONS[name]
    u = abscissae(spacing, n, rng)
    x = T0 + u * DAY
    y = f(u) + noise * rng.standard_normal(n)
    truth = df(u) / DAY
    middle = slice(n // 5, n - n // 5)
    fit = dict(order=order, edges="shrink", kernel=KERNEL, robust=ROBUST)
    errors = [rmse(dydx.derivative(x, y, window=w, **fit), truth, middle)
              for w in LADDER + BEYOND]
    best = int(np.argmin(errors[:len(LADDER)]))
    widest = min(errors)
    window = dydx.choose_window(x, y, order=order, kernel=KERNEL, robust=ROBUST)
    auto = rmse(dydx.derivative(x, y, window=window, **fit), truth, middle)
    r = rmse(kernsmooth(x, y, order), truth, middle) if with_r else float("nan")
    return LADDER[best], errors[best], window, auto, r, widest


def cost():
    rng = np.random.default_rng(7)
    n = 10 ** 6
    u = np.cumsum(rng.exponential(1.0, n))
    u = (u - u[0]) / (u[-1] - u[0])
    x = T0 + u * DAY * 30
    y = np.sin(40 * np.pi * u) + 0.1 * rng.standard_normal(n)
    for order in (2, 3):
        start = time.perf_counter()
        window = dydx.choose_window(x, y, order=order)
        choosing = time.perf_counter() - start
        start = time.perf_counter()
        dydx.derivative(x, y, window=window, order=order)
        fitting = time.perf_counter() - start
        print(f"order {order}: window {window}, choosing {choosing:.3f} s, one fit "
              f"{fitting:.3f} s: {choosing / fitting:.2f} fits")


def main():
    if "--cost" in sys.argv:
        cost()
        return
    with_r = "--no-r" not in sys.argv
    print("| function | x | points | order | best window | auto window | auto / best | "
          "KernSmooth / best | auto / best to 4096 |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    ratios, r_ratios, wide_ratios = [], [], []
    for seed, name, spacing, n, noise, order in cases():
        best_w, best, window, auto, r, widest = one_case(seed, name, spacing, n, noise, order,
                                                         with_r)
        ratios.append(auto / best)
        r_ratios.append(r / best)
        wide_ratios.append(auto / widest)
        print(f"| {name} | {spacing} | {n} | {order} | {best_w} | {window} | "
              f"{auto / best:.3f} | {r / best:.3f} | {auto / widest:.3f} |")
    geo = float(np.exp(np.mean(np.log(ratios))))
    print(f"\nauto: geometric mean {geo:.3f}, largest {max(ratios):.3f}")
    wide = float(np.exp(np.mean(np.log(wide_ratios))))
    print(f"auto beside the ladder to 4096: geometric mean {wide:.3f}, largest "
          f"{max(wide_ratios):.3f}")
    if with_r:
        r_geo = float(np.exp(np.mean(np.log(r_ratios))))
        print(f"KernSmooth: geometric mean {r_geo:.3f}, largest {max(r_ratios):.3f}")


if __name__ == "__main__":
    main()
