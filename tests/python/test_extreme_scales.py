"""Order-1 slopes where their sums overflow or underflow (x and y near 1e200 or 1e-300): the
finite answer of the window's QR, as order 2 gives, from dydx.slopes and dydx.derivative
alike, checked against the exact rational reference; windows that hold a NaN or an infinity
keep theirs."""

import math
import unittest

import numpy as np

import dydx
import exact_fit

X = np.cumsum(np.random.default_rng(7).uniform(0.5, 1.5, 40))
Y = np.sin(X) + X


class ExtremeScales(unittest.TestCase):
    def test_slopes_are_finite_and_exact_within_the_bound(self):
        for scale in (1e200, 1e-300, 1e-160, 1e155):
            x, y = X * scale, Y * scale
            for name, order, got in (
                    ("slopes", 1, dydx.slopes(x, y, 5, edges="interp")),
                    ("derivative", 1, dydx.derivative(x, y, window=5, edges="interp")),
                    ("order 2", 2, dydx.derivative(x, y, window=5, order=2, edges="interp"))):
                with self.subTest(scale=scale, call=name):
                    expected = exact_fit.derivative(x.tolist(), y.tolist(), window=5,
                                                    order=order)
                    self.assertTrue(np.isfinite(got).all(), got)
                    for i, (value, tolerance, _) in enumerate(expected[2:-2], start=2):
                        self.assertLessEqual(abs(got[i] - value), max(tolerance, 1e-12 * abs(
                            value)), (i, got[i], value))

    def test_non_finite_points_still_flow_into_their_windows(self):
        x, y = X * 1e200, Y * 1e200
        y[10] = math.nan
        got = dydx.slopes(x, y, 5)
        self.assertTrue(np.isnan(got[6:11]).all())
        self.assertTrue(np.isfinite(got[:6]).all() and np.isfinite(got[11:]).all())
        same = np.full(5, 1e200)
        self.assertTrue(np.isnan(dydx.slopes(same, np.arange(5.0), 5)).all())


if __name__ == "__main__":
    unittest.main()
