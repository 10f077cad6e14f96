"""dydx.derivative on pandas objects: a Series's index is x (a DatetimeIndex read as seconds)
and the result is a Series on the same index with the same name; a DataFrame gives a
DataFrame of the same index and columns; pandas' <NA> is a missing value. Every value is the
same bits as the plain numpy call on the same numbers."""

import unittest

import numpy as np
import pandas as pd

import dydx

rng = np.random.default_rng(7)
X = np.cumsum(rng.uniform(0.2, 1.0, 80))
Y = np.sin(X) + 0.01 * rng.standard_normal(80)
TIMES = pd.Timestamp("2026-06-01 12:00") + pd.to_timedelta(np.round(X * 1e9), unit="ns")
NANOS = (TIMES - TIMES[0]).to_numpy().astype(np.int64).astype(np.float64)


def bits(values):
    return np.asarray(values, dtype=np.float64).tobytes()


class Series(unittest.TestCase):
    def test_index_as_x_same_index_and_name(self):
        series = pd.Series(Y, index=pd.Index(X, name="depth"), name="temperature")
        for keywords in (dict(window=5), dict(span=3.0, order=2, edges="shrink")):
            with self.subTest(**keywords):
                got = dydx.derivative(series, **keywords)
                self.assertIsInstance(got, pd.Series)
                self.assertEqual(got.name, "temperature")
                self.assertTrue(got.index.equals(series.index))
                self.assertEqual(bits(got), bits(dydx.derivative(X, Y, **keywords)))

    def test_datetime_index_in_nanoseconds_and_per_unit(self):
        for index in (pd.DatetimeIndex(TIMES), pd.DatetimeIndex(TIMES).tz_localize("Europe/Paris")):
            with self.subTest(tz=index.tz):
                series = pd.Series(Y, index=index, name="level")
                got = dydx.derivative(series, window=7, order=2, per="h")
                self.assertTrue(got.index.equals(index))
                self.assertEqual(bits(got), bits(dydx.derivative(NANOS, Y, window=7, order=2)
                                                 * 3600e9))
                spanned = dydx.derivative(series, span=pd.Timedelta("4s"), edges="interp")
                self.assertEqual(bits(spanned), bits(dydx.derivative(NANOS, Y, span=4e9,
                                                                     edges="interp") * 1e9))

    def test_standard_errors_as_a_pair_of_series(self):
        series = pd.Series(Y, index=X, name="v")
        value, error = dydx.derivative(series, window=9, order=2, stderr=True)
        plain = dydx.derivative(X, Y, window=9, order=2, stderr=True)
        for got, expected in zip((value, error), plain):
            self.assertIsInstance(got, pd.Series)
            self.assertEqual(got.name, "v")
            self.assertEqual(bits(got), bits(expected))

    def test_na_of_nullable_and_object_series_is_missing(self):
        gaps = [2, 30, 31]
        with_nan = Y.copy()
        with_nan[gaps] = np.nan
        expected = bits(dydx.derivative(X, with_nan, window=5))
        nullable = pd.Series(Y, dtype="Float64")
        nullable[gaps] = pd.NA
        objects = pd.Series(Y.tolist(), dtype=object)
        objects[gaps] = pd.NA
        for form, y in (("Float64", nullable), ("object", objects)):
            with self.subTest(form=form):
                got = dydx.derivative(X, y, window=5)
                self.assertIsInstance(got, pd.Series)  # on y's index
                self.assertEqual(bits(got), expected)
        with self.assertRaisesRegex(ValueError, r"y\[2\] is missing"):
            dydx.derivative(X, nullable, window=5, missing="error")

    def test_series_y_beside_an_explicit_x_keeps_its_index(self):
        series = pd.Series(Y, index=pd.RangeIndex(100, 180), name="q")
        got = dydx.derivative(X, series, window=5)
        self.assertTrue(got.index.equals(series.index))
        self.assertEqual(bits(got), bits(dydx.derivative(X, Y, window=5)))


class DataFrame(unittest.TestCase):
    def test_each_column_its_own_series_same_index_and_columns(self):
        frame = pd.DataFrame({"a": Y, "b": Y ** 3, "c": pd.array(np.cos(X), dtype="Float64")},
                             index=pd.DatetimeIndex(TIMES, name="time"))
        frame.loc[frame.index[5], "c"] = pd.NA
        value, error = dydx.derivative(frame, window=11, order=3, deriv=2, edges="interp",
                                       stderr=True, per="min")
        for got in (value, error):
            self.assertIsInstance(got, pd.DataFrame)
            self.assertTrue(got.index.equals(frame.index))
            self.assertEqual(list(got.columns), ["a", "b", "c"])
        for column in frame.columns:
            one_value, one_error = dydx.derivative(frame[column], window=11, order=3, deriv=2,
                                                   edges="interp", stderr=True, per="min")
            self.assertEqual(bits(value[column]), bits(one_value))
            self.assertEqual(bits(error[column]), bits(one_error))
        self.assertTrue(np.isnan(value["c"].iloc[5]))

    def test_a_text_column_is_refused_by_name(self):
        frame = pd.DataFrame({"a": Y[:5], "label": list("vwxyz")}, index=X[:5])
        with self.assertRaisesRegex(TypeError, r"column 'label' \(y\[:, 1\]\): "
                                               r"y\[0\] is not a real number: 'v'"):
            dydx.derivative(frame, window=3)


if __name__ == "__main__":
    unittest.main()
