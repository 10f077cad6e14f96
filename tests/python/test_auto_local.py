"""A window per centre: derivative(..., window="auto-local") fits each point at the window
dydx.choose_windows gives it, the same bits as a fixed window's fit there (for every edge
rule, with standard errors); it chooses for each series (column, key, gap piece) from that
series' present points alone, on any number of threads; dask refuses it, as "auto"."""

import unittest

import numpy as np

import dydx

rng = np.random.default_rng(41)


def bump_series(n, uneven=True):
    """A narrow bump on a flat line: windows narrow on the bump, wide away from it."""
    steps = rng.exponential(1.0, n) if uneven else np.ones(n)
    x = 1.7e9 + np.cumsum(steps)
    u = (x - x[0]) / (x[-1] - x[0])
    return x, np.exp(-((u - 0.5) / 0.02) ** 2) + 0.01 * rng.standard_normal(n)


def bits(a):
    return np.asarray(a, dtype=np.float64).tobytes()


class EachPointAtItsWindow(unittest.TestCase):
    X, Y = bump_series(6000)

    def test_as_the_fixed_windows_fit(self):
        windows = dydx.choose_windows(self.X, self.Y, order=2)
        rungs = np.unique(windows)
        self.assertGreaterEqual(rungs.size, 3)
        global_window = dydx.choose_window(self.X, self.Y, order=2)
        self.assertTrue(rungs.min() < global_window < rungs.max(), (rungs, global_window))
        for edges in ("none", "interp", "shrink"):
            with self.subTest(edges=edges):
                value, error = dydx.derivative(self.X, self.Y, window="auto-local", order=2,
                                               edges=edges, stderr=True)
                for w in rungs:
                    at = windows == w
                    v, e = dydx.derivative(self.X, self.Y, window=int(w), order=2, edges=edges,
                                           stderr=True)
                    self.assertEqual(bits(value[at]), bits(v[at]), w)
                    self.assertEqual(bits(error[at]), bits(e[at]), w)

    def test_threads(self):
        one = dydx.derivative(self.X, self.Y, window="auto-local", order=3, threads=1)
        for threads in (2, 5):
            self.assertEqual(bits(one), bits(dydx.derivative(
                self.X, self.Y, window="auto-local", order=3, threads=threads)), threads)
        self.assertEqual(dydx.choose_windows(self.X, self.Y, threads=1).tobytes(),
                         dydx.choose_windows(self.X, self.Y, threads=4).tobytes())


class EachSeriesAlone(unittest.TestCase):
    X, Y = bump_series(4000)

    def local(self, x, y, **keywords):
        return dydx.derivative(x, y, window="auto-local", order=2, edges="shrink", **keywords)

    def test_missing_points_left_out(self):
        y = self.Y.copy()
        missing = rng.random(y.size) < 0.1
        y[missing] = np.nan
        windows = dydx.choose_windows(self.X, y, order=2)
        self.assertTrue((windows[missing] == 0).all())
        kept = ~missing
        self.assertEqual(windows[kept].tobytes(),
                         dydx.choose_windows(self.X[kept], y[kept], order=2).tobytes())
        value = self.local(self.X, y)
        self.assertTrue(np.isnan(value[missing]).all())
        self.assertEqual(bits(value[kept]), bits(self.local(self.X[kept], y[kept])))

    def test_columns_keys_and_gaps(self):
        other = np.sin(np.linspace(0, 20, self.X.size)) + 0.1 * rng.standard_normal(self.X.size)
        both = self.local(self.X, np.column_stack([self.Y, other]))
        self.assertEqual(bits(both[:, 0]), bits(self.local(self.X, self.Y)))
        self.assertEqual(bits(both[:, 1]), bits(self.local(self.X, other)))
        # Two keys interleaved: each key's rows a series of its own.
        keys = np.arange(self.X.size) % 2
        keyed = self.local(self.X, self.Y, by=keys)
        for k in (0, 1):
            at = keys == k
            self.assertEqual(bits(keyed[at]), bits(self.local(self.X[at], self.Y[at])), k)
        # A gap cuts the series in two pieces, each fitted alone.
        x = self.X.copy()
        x[2500:] += 1e6
        pieces = self.local(x, self.Y, max_gap=1e5)
        self.assertEqual(bits(pieces[:2500]), bits(self.local(x[:2500], self.Y[:2500])))
        self.assertEqual(bits(pieces[2500:]), bits(self.local(x[2500:], self.Y[2500:])))


class Refused(unittest.TestCase):
    def test_dask_and_span(self):
        import dask.array as da
        import dydx.dask
        x, y = bump_series(200)
        with self.assertRaisesRegex(ValueError, "whole series"):
            dydx.dask.derivative(da.from_array(x, chunks=100), da.from_array(y, chunks=100),
                                 window="auto-local", order=2)
        with self.assertRaises((TypeError, ValueError)):
            dydx.derivative(x, y, span="auto-local", order=2)
        with self.assertRaises(ValueError):
            dydx.choose_windows(x, np.column_stack([y, y]))


if __name__ == "__main__":
    unittest.main()
