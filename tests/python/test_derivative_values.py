"""dydx.derivative beside the exact rational reference (exact_fit.py) for every fit setting:
orders, derivatives, windows of points and spans, the three edge rules, standard errors; and
the keywords that only reshape the call (2-D y, missing values, datetime x with per, threads)
give the same bits as the plain call they stand for."""

import math
import random
import unittest
from fractions import Fraction

import numpy as np

import dydx
import exact_fit

rng = random.Random(24)
N = 150
FAMILIES = {
    # epoch seconds with jitter, a y far from zero
    "epoch": ([1.7e9 + 0.5 * i + rng.uniform(0, 0.05) for i in range(N)],
              [101325 + math.sin(i / 7) for i in range(N)]),
    # Julian days at minute steps
    "julian": ([2460000.5 + i / 1440 for i in range(N)],
               [math.cos(i / 11) for i in range(N)]),
    "uneven": (np.cumsum([rng.uniform(0.01, 1.0) for _ in range(N)]).tolist(),
               [rng.uniform(-5, 5) for _ in range(N)]),
    "tiny": ([i * 1e-9 for i in range(N)], [1e-3 * i * i + math.sin(i) for i in range(N)]),
    # repeated x: some windows have too few distinct x for the order
    "ties": ([float(i // 3) for i in range(60)], [math.sin(i) for i in range(60)]),
}

# (family, keywords)
ROWS = [
    ("epoch", dict(window=5)),
    ("epoch", dict(window=4, edges="interp")),
    ("epoch", dict(window=11, order=2, deriv=1, edges="interp", stderr=True)),
    ("epoch", dict(window=101, order=2, deriv=2, edges="shrink")),
    ("julian", dict(window=7, order=3, deriv=0, stderr=True)),
    ("julian", dict(window=21, order=4, deriv=3, edges="shrink", stderr=True)),
    ("julian", dict(span=0.01, order=2, deriv=1, edges="interp")),
    ("uneven", dict(window=9, order=0, deriv=0, edges="shrink", stderr=True)),
    ("uneven", dict(span=4.0, order=1, deriv=1, stderr=True)),
    ("uneven", dict(span=6.5, order=3, deriv=2, edges="shrink")),
    ("uneven", dict(span=5.0, order=2, deriv=0, edges="interp", stderr=True)),
    ("uneven", dict(window=101, order=4, deriv=4, edges="interp")),
    ("tiny", dict(window=5, order=2, deriv=2, edges="interp")),
    ("tiny", dict(span=4.5e-9, order=2, deriv=1, edges="shrink", stderr=True)),
    ("ties", dict(window=5, order=2, deriv=1, edges="shrink", stderr=True)),
    ("ties", dict(span=2.0, order=3, deriv=1)),
]


def check_against_reference(test, x, y, got, errors, keywords, factor=1.0):
    settings = {k: v for k, v in keywords.items() if k not in ("stderr", "threads")}
    expected = exact_fit.derivative(x, y, **settings)
    test.assertEqual(len(got), len(expected))
    for i, (value, tolerance, error) in enumerate(expected):
        if isinstance(value, float) and math.isnan(value):
            test.assertTrue(math.isnan(got[i]), f"centre {i}: {got[i]} where none is due")
            if errors is not None:
                test.assertTrue(math.isnan(errors[i]), f"centre {i}")
            continue
        exact = value * Fraction(factor)
        test.assertLessEqual(abs(Fraction(float(got[i])) - exact), tolerance * factor,
                             f"centre {i}: {got[i]!r} against {float(exact)!r}")
        if errors is not None:
            if math.isnan(error):
                test.assertTrue(math.isnan(errors[i]), f"centre {i}: error {errors[i]}")
            else:
                test.assertAlmostEqual(errors[i] / (error * factor), 1.0, delta=1e-6,
                                       msg=f"centre {i}")


class AgainstExactReference(unittest.TestCase):
    def test_table(self):
        for family, keywords in ROWS:
            with self.subTest(family=family, **keywords):
                x, y = FAMILIES[family]
                result = dydx.derivative(np.array(x), np.array(y), **keywords)
                got, errors = result if keywords.get("stderr") else (result, None)
                self.assertEqual(got.shape, (len(x),))
                check_against_reference(self, x, y, got, errors, keywords)

    def test_order_one_windows_are_the_slopes_bits(self):
        x, y = (np.array(v) for v in FAMILIES["epoch"])
        for window, edges in ((2, "none"), (10, "none"), (10, "interp")):
            with self.subTest(window=window, edges=edges):
                got = dydx.derivative(x, y, window=window, edges=edges)
                slopes = dydx.slopes(x, y, window, edges=edges)
                if edges == "none":
                    h = window // 2
                    self.assertTrue(np.isnan(got[:h]).all() and np.isnan(got[-h:]).all())
                    got = got[h:-h]
                self.assertEqual(got.tobytes(), slopes.tobytes())


def bits(values):
    return np.asarray(values, dtype=np.float64).tobytes()


class ReshapingKeywords(unittest.TestCase):
    X, Y = (np.array(v) for v in FAMILIES["uneven"])
    SETTINGS = dict(window=9, order=2, deriv=1, edges="shrink", stderr=True)

    def test_two_dimensional_y_is_each_column_on_its_own(self):
        ys = np.column_stack([self.Y, self.Y ** 2, -self.Y[::-1]])
        values, errors = dydx.derivative(self.X, ys, **self.SETTINGS)
        self.assertEqual(values.shape, ys.shape)
        for c in range(3):
            one, one_error = dydx.derivative(self.X, ys[:, c], **self.SETTINGS)
            self.assertEqual(bits(values[:, c]), bits(one))
            self.assertEqual(bits(errors[:, c]), bits(one_error))

    def test_missing_values_are_left_out_of_the_windows(self):
        gaps = [0, 3, 4, 40, 41, 42, 77, 149]
        y = self.Y.copy()
        y[gaps] = np.nan
        kept = np.setdiff1d(np.arange(len(y)), gaps)
        for keywords in (self.SETTINGS, dict(span=4.0, order=1, edges="interp", stderr=True)):
            with self.subTest(**keywords):
                values, errors = dydx.derivative(self.X, y, **keywords)
                self.assertTrue(np.isnan(values[gaps]).all() and np.isnan(errors[gaps]).all())
                alone, alone_errors = dydx.derivative(self.X[kept], y[kept], **keywords)
                self.assertEqual(bits(values[kept]), bits(alone))
                self.assertEqual(bits(errors[kept]), bits(alone_errors))
                check_against_reference(self, self.X[kept].tolist(), y[kept].tolist(),
                                        values[kept], errors[kept], keywords)
        masked = np.ma.masked_array(self.Y, mask=np.isin(np.arange(len(y)), gaps))
        self.assertEqual(bits(dydx.derivative(self.X, masked, window=9)),
                         bits(dydx.derivative(self.X, y, window=9)))

    def test_datetime_x_is_nanoseconds_from_its_first_instant_then_per_scales(self):
        start = np.datetime64("2026-03-01T00:00:00", "ns")
        steps = (self.X * 1e9).astype(np.int64)
        times = start + steps.astype("timedelta64[ns]")
        nanos = (steps - steps[0]).astype(np.float64)
        seconds = (steps - steps[0]) / 1e9
        keywords = dict(window=7, order=3, deriv=2, edges="interp", stderr=True)
        plain = dydx.derivative(nanos, self.Y, **keywords)
        for per, factor in (("s", 1), ("min", 60), ("h", 3600), ("d", 86400)):
            with self.subTest(per=per):
                values, errors = dydx.derivative(times, self.Y, per=per, **keywords)
                self.assertEqual(bits(values), bits(plain[0] * (1e9 * factor) ** 2))
                self.assertEqual(bits(errors), bits(plain[1] * (1e9 * factor) ** 2))
                check_against_reference(self, seconds.tolist(), self.Y.tolist(), values, errors,
                                        keywords, factor=factor ** 2)
        # numpy's integers are integers here too.
        self.assertEqual(bits(dydx.derivative(times, self.Y, per="min", window=7, order=3,
                                              deriv=np.int64(2))),
                         bits(dydx.derivative(times, self.Y, per="min", window=7, order=3,
                                              deriv=2)))
        # A span as a time difference is that many nanoseconds.
        self.assertEqual(
            bits(dydx.derivative(times, self.Y, span=np.timedelta64(4, "s"))),
            bits(dydx.derivative(nanos, self.Y, span=4e9) * 1e9))
        # Coarser units count from the first instant as well.
        days = np.datetime64("2026-01-01") + np.arange(30).astype("timedelta64[D]")
        self.assertEqual(bits(dydx.derivative(days, np.arange(30.0) ** 2, window=3,
                                              per="d")),
                         bits(dydx.derivative(np.arange(30.0) * 86400e9, np.arange(30.0) ** 2,
                                              window=3) * 86400e9))

    def test_every_thread_count_gives_the_same_bits(self):
        x = np.cumsum(np.random.default_rng(3).uniform(0.5, 1.5, 300_000))
        y = np.sin(x / 50)
        for keywords in (dict(window=101, order=2), dict(span=40.0, order=3, deriv=2,
                                                         edges="shrink", stderr=True)):
            one = dydx.derivative(x, y, threads=1, **keywords)
            for threads in (2, 7, None, 10 ** 9):
                with self.subTest(threads=threads, **keywords):
                    self.assertEqual(bits(dydx.derivative(x, y, threads=threads, **keywords)),
                                     bits(one))


if __name__ == "__main__":
    unittest.main()
