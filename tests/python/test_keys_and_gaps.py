"""dydx.derivative on a par with the command line's series: keys (by=), each a series of its
own however the rows interleave; pieces between gaps (max_gap=, measured on each column's own
points); a missing x left out; per= on plain x with x_unit=; periods as their start times.
Each is checked against the plain call on the rows it stands for, and one of them against the
exact rational reference."""

import datetime
import math
import unittest

import numpy as np
import pandas as pd

import dydx
import exact_fit

rng = np.random.default_rng(33)


def bits(values):
    return np.ascontiguousarray(np.asarray(values, dtype=np.float64)).tobytes()


# Three keys interleaved at random, each with increasing x of its own; one row without a key.
N = 90
KEYS = np.array(["north", "south", "east"], dtype=object)[rng.integers(0, 3, N)]
KEYS[17] = None
X = np.empty(N)
for key in ("north", "south", "east"):
    rows = KEYS == key
    X[rows] = np.cumsum(rng.uniform(0.5, 1.5, rows.sum()))
X[17] = 5.0
Y = np.column_stack([np.sin(X) + (KEYS == "south"), np.cos(X / 3)])
Y[[4, 40], 0] = np.nan

SETTINGS = [dict(window=5), dict(window=7, order=2, edges="interp", stderr=True),
            dict(span=3.0, order=2, deriv=2, edges="shrink", stderr=True)]


def each_key_alone(keys, x, y, **settings):
    """The plain call on each key's rows, put back in row order (NaN for no key)."""
    stderr = settings.get("stderr", False)
    out = [np.full(y.shape, np.nan) for _ in range(2 if stderr else 1)]
    for key in pd.unique(keys[pd.notna(keys)]):
        rows = np.flatnonzero(keys == key)
        got = dydx.derivative(x[rows], y[rows], **settings)
        for o, g in zip(out, got if stderr else (got,)):
            o[rows] = g
    return out


class Keys(unittest.TestCase):
    def test_each_key_is_the_plain_call_on_its_rows_in_row_order(self):
        for settings in SETTINGS:
            with self.subTest(**settings):
                got = dydx.derivative(X, Y, by=KEYS, **settings)
                got = got if settings.get("stderr") else (got,)
                for g, expected in zip(got, each_key_alone(KEYS, X, Y, **settings)):
                    self.assertEqual(bits(g), bits(expected))
                self.assertTrue(np.isnan(got[0][17]).all())
        # No row with a key: every estimate (and error) NaN.
        for got in dydx.derivative(X, Y, by=[None] * N, window=5, stderr=True):
            self.assertTrue(np.isnan(got).all())

    def test_one_key_against_the_exact_reference(self):
        rows = np.flatnonzero(KEYS == "east")
        got = dydx.derivative(X, Y[:, 1], by=KEYS, window=5, order=2)[rows]
        expected = exact_fit.derivative(X[rows].tolist(), Y[rows, 1].tolist(), window=5,
                                        order=2)
        for value, (exact, tolerance, _) in zip(got, expected):
            if math.isnan(exact):
                self.assertTrue(math.isnan(value))
            else:
                self.assertLessEqual(abs(value - exact), tolerance)

    def test_a_column_of_the_dataframe_names_the_keys(self):
        frame = pd.DataFrame({"level": Y[:, 0], "station": KEYS, "flow": Y[:, 1]},
                             index=pd.Index(X, name="t"))
        for given in (dict(x=frame), dict(x=frame.index, y=frame)):
            with self.subTest(given=list(given)):
                got = dydx.derivative(**given, by="station", window=5)
                self.assertEqual(list(got.columns), ["level", "flow"])
                self.assertTrue(got.index.equals(frame.index))
                self.assertEqual(bits(got.to_numpy()),
                                 bits(each_key_alone(KEYS, X, Y, window=5)[0]))
        with self.assertRaisesRegex(ValueError, "'depth' is not a column of the DataFrame"):
            dydx.derivative(frame, by="depth", window=5)


class Gaps(unittest.TestCase):
    def test_each_piece_is_fitted_alone_and_equal_x_split_nothing(self):
        x = np.array([0, 1, 2, 3, 3, 4, 10, 11, 12, 13, 14, 30, 31, 32], dtype=float)
        y = x ** 2 / 7 + np.sin(x)
        pieces = [slice(0, 6), slice(6, 11), slice(11, 14)]
        for settings in ([dict(window=3, edges="interp"), dict(window=5, order=2,
                                                                edges="shrink", stderr=True)]):
            with self.subTest(**settings):
                got = dydx.derivative(x, y, max_gap=5, **settings)
                expected = [np.concatenate([np.atleast_1d(dydx.derivative(
                    x[p], y[p], **settings)[k] if settings.get("stderr") else
                    dydx.derivative(x[p], y[p], **settings)) for p in pieces])
                    for k in range(2 if settings.get("stderr") else 1)]
                for g, e in zip(got if settings.get("stderr") else (got,), expected):
                    self.assertEqual(bits(g), bits(e))
        # A gap of exactly max_gap is no gap.
        self.assertEqual(bits(dydx.derivative(x, y, window=3, max_gap=16)),
                         bits(dydx.derivative(x, y, window=3)))

    def test_a_run_of_missing_values_is_a_gap_of_that_column_alone(self):
        x = np.arange(20.0)
        y = np.column_stack([np.sin(x), np.cos(x)])
        y[8:11, 0] = np.nan  # the first column jumps from 7 to 11
        got = dydx.derivative(x, y, window=3, edges="interp", max_gap=1.5)
        self.assertEqual(bits(got[:, 1]), bits(dydx.derivative(x, y[:, 1], window=3,
                                                               edges="interp")))
        for piece in (slice(0, 8), slice(11, 20)):
            self.assertEqual(bits(got[piece, 0]),
                             bits(dydx.derivative(x[piece], y[piece, 0], window=3,
                                                  edges="interp")))
        self.assertTrue(np.isnan(got[8:11, 0]).all())

    def test_a_duration_for_time_x_and_keys_split_alone(self):
        minutes = pd.Timestamp("2026-03-01") + pd.to_timedelta([0, 1, 2, 3, 8, 9, 10, 11],
                                                               unit="min")
        y = np.arange(8.0) ** 2
        for gap in (pd.Timedelta("90s"), np.timedelta64(90, "s"), datetime.timedelta(0, 90),
                    90):
            with self.subTest(gap=gap):
                got = dydx.derivative(minutes, y, window=3, edges="interp", max_gap=gap,
                                      per="min")
                self.assertEqual(bits(got[:4]), bits(dydx.derivative(
                    minutes[:4], y[:4], window=3, edges="interp", per="min")))
                self.assertEqual(bits(got[4:]), bits(dydx.derivative(
                    minutes[4:], y[4:], window=3, edges="interp", per="min")))
        keyed = dydx.derivative(X, Y, by=KEYS, window=3, max_gap=1.2)
        for key in ("north", "south", "east"):
            rows = KEYS == key
            self.assertEqual(bits(keyed[rows]),
                             bits(dydx.derivative(X[rows], Y[rows], window=3, max_gap=1.2)))


class MissingX(unittest.TestCase):
    def test_a_missing_x_leaves_its_row_out(self):
        x = np.cumsum(rng.uniform(0.5, 1.5, 40))
        y = np.sin(x)
        holes = [0, 9, 10, 25]
        with_holes = x.copy()
        with_holes[holes] = np.nan
        kept = np.setdiff1d(np.arange(40), holes)
        for settings in (dict(window=5, edges="interp"), dict(span=4.0, order=2, stderr=True)):
            with self.subTest(**settings):
                got = dydx.derivative(with_holes, y, **settings)
                alone = dydx.derivative(x[kept], y[kept], **settings)
                for g, a in zip(*((got, alone) if settings.get("stderr") else
                                  ((got,), (alone,)))):
                    self.assertTrue(np.isnan(g[holes]).all())
                    self.assertEqual(bits(g[kept]), bits(a))
        times = np.datetime64("2026-01-01T00:00:00", "ns") + (x * 1e9).astype("m8[ns]")
        times[holes] = np.datetime64("NaT")
        got = dydx.derivative(times, y, window=5)
        self.assertTrue(np.isnan(got[holes]).all())
        self.assertEqual(bits(got[kept]), bits(dydx.derivative(times[kept], y[kept], window=5)))


class Units(unittest.TestCase):
    def test_per_on_plain_x_converts_with_x_unit(self):
        days = np.arange(12.0)
        y = days ** 3
        per_day = dydx.derivative(days, y, window=5, order=2, deriv=2)
        for unit, per, factor in (("d", "h", (1 / 24) ** 2), ("h", "d", 24.0 ** 2),
                                  ("min", "min", 1.0), ("s", "h", 3600.0 ** 2)):
            with self.subTest(x_unit=unit, per=per):
                self.assertEqual(bits(dydx.derivative(days, y, window=5, order=2, deriv=2,
                                                      x_unit=unit, per=per)),
                                 bits(per_day * factor))

    def test_periods_are_their_start_times(self):
        months = pd.period_range("2026-01", periods=8, freq="M")
        starts = [datetime.datetime(2026, m, 1) for m in range(1, 9)]
        nanos = np.array([(s - starts[0]) // datetime.timedelta(microseconds=1) * 1000
                          for s in starts], dtype=np.float64)
        y = np.arange(8.0) ** 2
        expected = dydx.derivative(nanos, y, window=3) * (1e9 * 86400)
        for x in (pd.Series(y, index=months), pd.Series(y, index=months.to_timestamp())):
            with self.subTest(index=type(x.index).__name__):
                got = dydx.derivative(x, window=3, per="d")
                self.assertTrue(got.index.equals(x.index))
                self.assertEqual(bits(got), bits(expected))
        self.assertEqual(bits(dydx.derivative(pd.Series(months), y, window=3, per="d")),
                         bits(expected))


if __name__ == "__main__":
    unittest.main()
