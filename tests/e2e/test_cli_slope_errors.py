"""--stderr of today's slopes (order 1, derivative 1) on windows of 32 points or more, whose
errors come beside the slopes from a second pass of each window's residuals: against exact
rational least squares (exact_fit.py) on epoch seconds with jitter, on near-exact lines whose
noise is 1e-9 to 1e-11 of the line's rise over a window (where sums of squares would cancel all
their digits away; the general method's solve misses by 1e-6 at a tenth of this noise), on y far
from zero, and on an exact line, whose error is 0; every edge rule (the edge centres
keep the general method's errors); the same bytes on any thread count. The bounds are those of
tests/e2e/test_fit_accuracy.py: each estimate within 1e-11 of its bound's scale, each error
within 1e-6 of the exact one, relatively."""

import fractions
import math
import random
import unittest

import exact_fit
import harness

POINTS = 2500


def _families():
    """name -> (x, y): epoch seconds with jitter, y lines in x with little or no noise."""
    rng = random.Random(30)
    k = range(POINTS)
    x = [1.7e9 + i + rng.uniform(-0.3, 0.3) for i in k]
    return {
        "epoch seconds": (x, [20 + 0.5 * (t - 1.7e9) + 3 * math.sin(i / 150) + rng.gauss(0, 0.1)
                              for i, t in enumerate(x)]),
        "near-exact line": (x, [20 + 0.5 * (t - 1.7e9) + rng.uniform(-1e-8, 1e-8) for t in x]),
        "far from zero": (x, [101325 + 1e-4 * (t - 1.7e9) + rng.uniform(-1e-10, 1e-10)
                              for t in x]),
        "exact line": ([1.7e9 + i for i in k], [3.0 + 7 * i for i in k]),
    }


def _run(xs, ys, args):
    text = "".join(f"{a!r} {b!r}\n" for a, b in zip(xs, ys)).encode()
    r = harness.run(b"", {"in.dat": text}, args=["-q", *args, "--format", "csv", "in.dat"])
    assert r.status == 0, r.stderr
    return r.stdout


def _rows(out):
    """{x: (estimate, error)} of a run's csv."""
    lines = out.decode().splitlines()
    assert lines[0] == "x,dydx,se_dydx", lines[0]
    return {float(a): (float(b), float(c)) for a, b, c in (line.split(",") for line in lines[1:])}


class SlopeErrorsInTheLanes(unittest.TestCase):
    def test_against_exact_least_squares(self):
        rng = random.Random(7)
        for name, (xs, ys) in _families().items():
            for half, edge_rules in ((16, ("none", "interp", "shrink")), (100, ("interp",)),
                                     (500, ("none",))):
                for edges in edge_rules:
                    args = ["-w", str(2 * half), "--stderr", "--edges", edges]
                    out = _run(xs, ys, [*args, "--threads", "1"])
                    self.assertEqual(out, _run(xs, ys, [*args, "--threads", "7"]), (name, args))
                    rows = _rows(out)
                    entries = exact_fit.windows(xs, "window", half, edges)
                    sample = entries[:2] + rng.sample(entries[2:-2], 8) + entries[-2:]
                    for i, lo, hi, anchor in sample:
                        estimate, bound, exact_error = exact_fit.exact(xs, ys, lo, hi, anchor, i,
                                                                       1, 1)
                        value, error = rows[xs[i]]
                        with self.subTest(family=name, args=args, centre=i):
                            miss = abs(fractions.Fraction(value) - estimate)
                            self.assertLessEqual(miss, bound * fractions.Fraction(1e-11))
                            if exact_error == 0:
                                self.assertLessEqual(error, 1e-14 * abs(value))
                            else:
                                self.assertLessEqual(abs(error - exact_error),
                                                     1e-6 * exact_error)


if __name__ == "__main__":
    unittest.main()
