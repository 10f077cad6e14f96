"""The fit family against exact rational least squares on each window's doubles: data far
from zero (epoch seconds with jitter, Julian days at minute steps), uneven steps, tiny x, y
far from zero (101325 + sin), evenly spaced x whose windows share one factorisation; orders 1
to 4, every derivative up to the order, windows of 5 to 101 points and spans, every edge
rule. Each estimate must lie within 1e-11 x (sum_j |w_j| |y_j - y_i| + [d = 0] |y_i|) of the
exact one, w_j the exact weights of the estimate (it equals sum_j w_j y_j), and each standard
error within 1e-6 of the exact one, relatively. The estimates come from
tests/programs/fit_estimate_program, through estimate_series and through the ring (the same
bits), with and without the errors (the same estimates); the exact ones from exact_fit.py."""

import fractions
import math
import random
import subprocess
import unittest

import exact_fit
import harness

POINTS = 150
# Windows taken in turn: half widths (5, 21 and 101 points) and spans (in steps of the data).
WINDOWS = (("window", 2), ("window", 10), ("window", 50), ("span", 16.5), ("span", 61.0))
EDGES = ("none", "interp", "shrink")


def _families():
    """name -> (x, y, the mean step of x)."""
    rng = random.Random(21)
    k = range(POINTS)
    noise = [rng.uniform(-1e-3, 1e-3) for _ in k]
    uneven, at = [], 37.0
    for _ in k:
        at += rng.uniform(0.1, 1.9)
        uneven.append(at)
    return {
        "epoch seconds": ([1.7e9 + i + rng.uniform(-0.01, 0.01) for i in k],
                          [20 + 0.5 * i + 3 * math.sin(i / 15) + noise[i] for i in k], 1.0),
        "julian days": ([2460000 + i / 1440 for i in k],
                        [2 * math.cos(i / 20) + noise[i] for i in k], 1 / 1440),
        "uneven x": (uneven, [x * x / 100 + math.sin(x / 9) + noise[i]
                              for i, x in enumerate(uneven)], 1.0),
        "tiny x": ([1e-9 * (i + rng.uniform(-0.2, 0.2)) for i in k],
                   [math.sin(i / 10) + noise[i] for i in k], 1e-9),
        "pressure": ([0.5 * i for i in k], [101325 + math.sin(i / 7) + noise[i] for i in k], 0.5),
        # Integer seconds: the interior windows have the same abscissae bit for bit.
        "even seconds": ([1.7e9 + i for i in k], [101325 + math.sin(i / 9) + noise[i] for i in k],
                         1.0),
    }


def run_counted(xs, ys, request_line):
    """([(estimate, error)] of each point, the count of robust windows that did not settle)."""
    data = request_line + "\n" + "".join(f"{x.hex()} {y.hex()}\n" for x, y in zip(xs, ys))
    r = subprocess.run(harness.command("fit_estimate_program"), input=data.encode(),
                       capture_output=True, timeout=300)
    assert r.returncode == 0, r.stderr
    *rows, last = [line.split() for line in r.stdout.decode().splitlines()]
    assert last[0] == "unsettled", last
    return [(float.fromhex(a), float.fromhex(b)) for a, b in rows], int(last[1])


def run_program(xs, ys, request_line):
    return run_counted(xs, ys, request_line)[0]


def _sample(entries, rng):
    """The first and last three centres (the edges) and a few between."""
    if len(entries) <= 12:
        return entries
    return entries[:3] + rng.sample(entries[3:-3], 6) + entries[-3:]


class ExactLeastSquares(unittest.TestCase):
    def check_centre(self, got, ref):
        """One (estimate, standard error) of the program against the exact ones; returns the
        miss over the bound's scale (0 where there is none to measure)."""
        value, error = got
        if ref is None:
            self.assertTrue(math.isnan(value))
            return 0.0
        estimate, bound, exact_error = ref
        miss = abs(fractions.Fraction(value) - estimate)
        self.assertLessEqual(miss, bound * fractions.Fraction(1e-11),
                             (value, float(estimate), float(bound)))
        if exact_error is None:
            self.assertTrue(math.isnan(error))
        else:
            self.assertLessEqual(abs(error - exact_error), 1e-6 * exact_error,
                                 (error, exact_error))
        return float(miss / bound) if bound else 0.0

    def test_every_family_order_derivative_window_and_edge_rule(self):
        rng = random.Random(5)
        turn = 0
        worst = 0.0
        for name, (xs, ys, step) in _families().items():
            for order in range(1, 5):
                for derivative in range(order + 1):
                    kind, size = WINDOWS[turn % len(WINDOWS)]
                    turn += 1
                    if kind == "span":
                        size *= step
                    for edges in EDGES:
                        fit = f"{order} {derivative} {edges} {kind} {size!r}"
                        request = fit + " 1 0"
                        got = run_program(xs, ys, request)
                        ring = run_program(xs, ys, request + " ring 7 5")
                        self.assertEqual([(a.hex(), b.hex()) for a, b in got],
                                         [(a.hex(), b.hex()) for a, b in ring], (name, request))
                        # Without errors evenly spaced windows go sixteen at a time: the
                        # same estimates.
                        bare = run_program(xs, ys, fit + " 0 1")
                        self.assertEqual([a.hex() for a, _ in got], [a.hex() for a, _ in bare])
                        entries = exact_fit.windows(xs, kind, size, edges)
                        estimated = {e[0] for e in entries}
                        for i in range(len(xs)):
                            if i not in estimated:
                                self.assertTrue(math.isnan(got[i][0]), (name, request, i))
                        for i, lo, hi, anchor in _sample(entries, rng):
                            ref = exact_fit.exact(xs, ys, lo, hi, anchor, i, order, derivative)
                            with self.subTest(family=name, request=request, centre=i):
                                worst = max(worst, self.check_centre(got[i], ref))
        print(f"largest error over its bound's scale: {worst:.3g}")

    def test_clustered_windows_of_high_order(self):
        # Runs of points 0.02 apart, a step of 1 between runs: a window about the middle of
        # a run holds the run and the far points of its neighbours, so most u lie near 0 and
        # the powers of high order span many decades. Orders 4 to 10, windows of points and a
        # span, far from zero in x and y. (Runs 1e-4 apart, or order 10 in 13 points, are
        # beyond the bound for any Householder QR of these columns: not asked here.)
        rng = random.Random(8)
        xs, ys = [], []
        for i in range(120):
            run, k = divmod(i, 12)
            xs.append(1.7e9 + run + 0.02 * k + rng.uniform(-1e-6, 1e-6))
            ys.append(101325 + math.sin(xs[-1] - 1.7e9) + rng.uniform(-1e-3, 1e-3))
        cases = ((4, 1, "window", 8), (6, 2, "window", 10), (8, 0, "span", 2.5),
                 (10, 3, "window", 18), (10, 10, "window", 20))
        for order, derivative, kind, size in cases:
            for edges in EDGES:
                request = f"{order} {derivative} {edges} {kind} {size!r} 1 0"
                got = run_program(xs, ys, request)
                entries = exact_fit.windows(xs, kind, size, edges)
                for i, lo, hi, anchor in _sample(entries, rng):
                    ref = exact_fit.exact(xs, ys, lo, hi, anchor, i, order, derivative)
                    with self.subTest(request=request, centre=i):
                        self.check_centre(got[i], ref)


if __name__ == "__main__":
    unittest.main()
