"""The weighted fits against independent references, window by window: the kernels' weighted
least squares against exact rational arithmetic (the polynomial kernels' weights are rational
for rational x) on data far from zero; statsmodels' WLS, OLS and WLS with cov_type HC0 and
HC3, and RLM with the Tukey biweight (its default H1 covariance) on noisy data with outliers.
Then what the errors and the robust fit are for: 95% intervals that cover 94 to 96% of the true
derivatives (classic errors under constant noise, hc3 under noise that varies along x), and a
robust derivative through 3% of points moved by 100 noise deviations within 1.3x the error of
least squares on the clean data. The estimates come from tests/programs/fit_estimate_program,
through estimate_series and through the ring (the same bits)."""

import math
import random
import unittest

import numpy as np
import scipy.stats
import statsmodels.api as sm

import exact_fit
import test_fit_accuracy as accuracy
from test_fit_accuracy import run_counted

KERNELS = ("triangular", "epanechnikov", "tricube")
EDGES = ("none", "interp", "shrink")


def far_from_zero(n, seed):
    """Epoch seconds with jitter and Julian days at minute steps, y far from zero too."""
    rng = random.Random(seed)
    return {
        "epoch seconds": ([1.7e9 + i + rng.uniform(-0.3, 0.3) for i in range(n)],
                          [101325 + 3 * math.sin(i / 15) + rng.uniform(-1e-3, 1e-3)
                           for i in range(n)], 1.0),
        "julian days": ([2460000 + i / 1440 for i in range(n)],
                        [2 * math.cos(i / 20) + rng.uniform(-1e-3, 1e-3) for i in range(n)],
                        1 / 1440),
    }


def request_line(order, derivative, edges, kind, size, errors, extra):
    return f"{order} {derivative} {edges} {kind} {size!r} {int(errors)} 1 {extra}".strip()


class ExactWeighted(unittest.TestCase):
    check_centre = accuracy.ExactLeastSquares.check_centre

    def test_kernels_against_exact_weighted_least_squares(self):
        rng = random.Random(3)
        windows = (("window", 3), ("window", 12), ("span", 9.5), ("span", 30.0))
        turn = 0
        for name, (xs, ys, step) in far_from_zero(120, 9).items():
            for kernel in KERNELS:
                for order in (1, 2, 3):
                    derivative = turn % (order + 1)
                    kind, size = windows[turn % len(windows)]
                    turn += 1
                    if kind == "span":
                        size *= step
                    for edges in EDGES:
                        line = request_line(order, derivative, edges, kind, size, True,
                                            f"kernel {kernel}")
                        got, _ = run_counted(xs, ys, line)
                        ring, _ = run_counted(xs, ys, line.replace(" kernel", " ring 5 3 kernel"))
                        self.assertEqual([(a.hex(), b.hex()) for a, b in got],
                                         [(a.hex(), b.hex()) for a, b in ring], line)
                        span = size if kind == "span" else None
                        for i, lo, hi, anchor in accuracy._sample(exact_fit.windows(xs, kind, size, edges),
                                                         rng):
                            ref = exact_fit.exact(xs, ys, lo, hi, anchor, i, order, derivative,
                                                  kernel, span)
                            with self.subTest(family=name, request=line, centre=i):
                                self.check_centre(got[i], ref)

    def test_weight_zero_points_take_no_part(self):
        # A window of 5 points under tricube: its two end points have weight 0, so order 2
        # leaves 3 points and no residual (no error), and order 3 has no fit at all.
        xs = [1.7e9 + i for i in range(9)]
        ys = [float(i * i % 7) for i in range(9)]
        got, _ = run_counted(xs, ys, request_line(2, 1, "none", "window", 2, True,
                                                  "kernel tricube"))
        ref = exact_fit.exact(xs, ys, 2, 6, 4, 4, 2, 1, "tricube")
        self.check_centre(got[4], ref)
        self.assertTrue(math.isnan(got[4][1]))
        got, _ = run_counted(xs, ys, request_line(3, 1, "none", "window", 2, True,
                                                  "kernel tricube"))
        self.assertTrue(all(math.isnan(v) for v, _ in got))


def noisy(n, seed, outliers=0.0):
    """Uneven x near zero, a smooth y with normal noise, a share of points moved far."""
    rng = random.Random(seed)
    xs, at = [], 0.0
    for _ in range(n):
        at += rng.uniform(0.3, 1.7)
        xs.append(at)
    ys = [math.sin(x / 12) * 5 + rng.gauss(0, 0.3) * (1 + x / 100) for x in xs]
    for i in range(n):
        if rng.random() < outliers:
            ys[i] += rng.choice((-1, 1)) * rng.uniform(5, 30)
    return xs, ys


def design(xs, ys, lo, hi, anchor, centre, order, derivative, kernel, span):
    """The window's columns (x_j - x_a) / r to the powers 0 .. order, its y - y_a, its kernel
    weights (points of weight 0 dropped) and the row g of the estimate at the centre."""
    xa, ya = xs[anchor], ys[anchor]
    du = np.array([xs[j] - xa for j in range(lo, hi + 1)])
    v = np.array([ys[j] - ya for j in range(lo, hi + 1)])
    reach = span / 2 if span is not None else np.max(np.abs(du))
    t = np.abs(du) / reach
    weight = {"uniform": np.ones_like(t), "triangular": 1 - t, "epanechnikov": 1 - t * t,
              "tricube": (1 - t ** 3) ** 3}[kernel]
    weight = np.where(t <= 1, weight, 0)
    keep = weight > 0
    u = du[keep] / reach
    x = np.vander(u, order + 1, increasing=True)
    tc = (xs[centre] - xa) / reach
    g = np.array([math.perm(m, derivative) * tc ** (m - derivative) if m >= derivative else 0
                  for m in range(order + 1)]) / reach ** derivative
    return x, v[keep], weight[keep], g, (ya if derivative == 0 else 0.0)


def reference(x, v, weight, g, offset, errors, robust):
    """statsmodels' estimate and standard error of g'beta, or None for a robust fit that has
    not settled in 100 steps."""
    if robust:
        root = np.sqrt(weight)
        r = sm.RLM(v * root, x * root[:, None], M=sm.robust.norms.TukeyBiweight())
        res = r.fit(conv="coefs", tol=1e-13, maxiter=100)
        if res.fit_history["iteration"] >= 100:
            return None  # slow or cycling: no fixed point to compare with
    elif errors == "classic":
        res = sm.WLS(v, x, weights=weight).fit()
    elif np.all(weight == 1):
        res = sm.OLS(v, x).fit(cov_type=errors.upper())
    else:
        res = sm.WLS(v, x, weights=weight).fit(cov_type=errors.upper())
    beta, cov = np.asarray(res.params), np.asarray(res.cov_params())
    return offset + g @ beta, math.sqrt(g @ cov @ g)


class AgainstStatsmodels(unittest.TestCase):
    def test_window_by_window(self):
        rng = random.Random(4)
        xs, ys = noisy(400, 6, outliers=0.05)
        cases = (
            ("uniform", "hc0", False), ("uniform", "hc3", False), ("tricube", "classic", False),
            ("epanechnikov", "hc0", False), ("triangular", "hc3", False),
            ("uniform", "classic", True), ("tricube", "classic", True),
            ("epanechnikov", "classic", True),
        )
        windows = (("window", 15), ("span", 31.0), ("window", 25))
        turn = 0
        for kernel, errors, robust in cases:
            for order in (1, 2, 3):
                derivative = (turn % order) + (turn % 2)
                kind, size = windows[turn % len(windows)]
                turn += 1
                for edges in EDGES:
                    extra = f"kernel {kernel} errors {errors}" + (" robust" if robust else "")
                    line = request_line(order, derivative, edges, kind, size, True, extra)
                    got, unsettled = run_counted(xs, ys, line)
                    self.assertLessEqual(unsettled, len(xs) // 50, line)
                    # A robust window stops where its residuals move by less than 1e-7 of
                    # their scale; the reference runs on to 1e-13.
                    tolerance = 1e-5 if robust else 1e-7
                    span = size if kind == "span" else None
                    for i, lo, hi, anchor in accuracy._sample(exact_fit.windows(xs, kind, size, edges),
                                                     rng):
                        want = reference(*design(xs, ys, lo, hi, anchor, i, order, derivative,
                                                 kernel, span), errors, robust)
                        if want is None:
                            continue
                        with self.subTest(request=line, centre=i):
                            value, error = got[i]
                            self.assertLessEqual(abs(value - want[0]), tolerance * want[1],
                                                 (value, want))
                            self.assertLessEqual(abs(error - want[1]), tolerance * want[1],
                                                 (error, want))


def polynomial_series(n, seed, noise):
    """Uneven x, a quadratic truth (so an order-2 fit has no bias), its derivative, y with
    noise(x) standard deviations."""
    rng = random.Random(seed)
    xs = [i + rng.uniform(-0.3, 0.3) for i in range(n)]
    mid = n / 2
    truth = [2e-5 * (x - mid) ** 2 / 2 + 0.3 * x for x in xs]
    slope = [2e-5 * (x - mid) + 0.3 for x in xs]
    ys = [t + rng.gauss(0, noise(x)) for t, x in zip(truth, xs)]
    return xs, ys, slope


class Calibration(unittest.TestCase):
    def coverage(self, xs, ys, slope, errors, h=10):
        got, _ = run_counted(xs, ys, f"2 1 none window {h} 1 0 errors {errors}")
        quantile = scipy.stats.t.ppf(0.975, 2 * h + 1 - 3)
        inside = total = 0
        for (value, error), truth in zip(got, slope):
            if math.isnan(value):
                continue
            total += 1
            inside += abs(value - truth) <= quantile * error
        return inside / total

    def test_intervals_cover_95_percent(self):
        constant = polynomial_series(100000, 1, lambda x: 0.5)
        # Noise from 0.1 to 1.9 along each stretch of 40: within a window, it varies tenfold.
        varying = polynomial_series(100000, 2, lambda x: 0.1 + 1.8 * abs(math.sin(x / 25)))
        rows = ((constant, "classic"), (varying, "hc3"))
        for series, errors in rows:
            share = self.coverage(*series, errors)
            print(f"{errors}: {share:.4f}")
            with self.subTest(errors=errors):
                self.assertGreaterEqual(share, 0.94)
                self.assertLessEqual(share, 0.96)


class Robustness(unittest.TestCase):
    def test_outliers_leave_the_robust_derivative(self):
        n = 20000
        xs, clean, slope = polynomial_series(n, 3, lambda x: 1.0)
        rng = random.Random(7)
        dirty = list(clean)
        for i in rng.sample(range(n), 3 * n // 100):
            dirty[i] += rng.choice((-100, 100))

        def rmse(ys, extra):
            got, unsettled = run_counted(xs, ys, f"2 1 none window 20 0 0 {extra}")
            misses = [(v - s) ** 2 for (v, _), s in zip(got, slope) if not math.isnan(v)]
            return math.sqrt(sum(misses) / len(misses)), unsettled

        plain, _ = rmse(clean, "")
        robust, unsettled = rmse(dirty, "robust")
        spoiled, _ = rmse(dirty, "")
        print(f"least squares clean {plain:.4g}, robust {robust:.4g}, least squares {spoiled:.4g},"
              f" unsettled {unsettled}")
        self.assertLessEqual(robust, 1.3 * plain)
        self.assertGreater(spoiled, 5 * plain)


if __name__ == "__main__":
    unittest.main()
