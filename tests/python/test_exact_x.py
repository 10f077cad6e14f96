"""x read exactly however it is stored: spans on sub-second stamps count the points pandas'
rolling counts (exact integer nanoseconds, not rounded seconds); big-endian datetime64; a
time-zone-aware Series as UTC instants; months and years as the instants they denote (Python's
datetime); a pandas Timedelta below a microsecond; 64-bit integers beyond 2^53 measured from
their least exactly."""

import datetime
import unittest

import numpy as np
import pandas as pd

import dydx


def bits(values):
    return np.ascontiguousarray(np.asarray(values, dtype=np.float64)).tobytes()


def nanoseconds(instants):
    """Python datetimes as float64 nanoseconds from the first, through exact integers."""
    return np.array([(t - instants[0]) // datetime.timedelta(microseconds=1) * 1000
                     for t in instants], dtype=np.float64)


class SubSecondSpans(unittest.TestCase):
    def test_a_span_counts_the_points_at_its_edges_as_pandas_rolling(self):
        # 10 ms stamps from an instant whose seconds are no short binary fraction: in seconds
        # the distance to a neighbour 10 ms away may round above the half span.
        for step_ms, start in ((10, "2026-01-01T00:00:00.003"), (1, "2026-06-30T23:59:59.999"),
                               (100, "2026-03-01T12:00:00.7")):
            with self.subTest(step_ms=step_ms):
                times = pd.date_range(start, periods=400, freq=f"{step_ms}ms")
                y = pd.Series(np.random.default_rng(step_ms).uniform(-1, 1, 400), index=times)
                # A centred window of 2 steps is the trailing window of 2 steps, both ends
                # closed, that ends one stamp later.
                rolling = y.rolling(f"{2 * step_ms}ms", closed="both")
                counts = rolling.count().to_numpy()[2:]
                means = rolling.mean().to_numpy()[2:]
                got = dydx.derivative(y, span=pd.Timedelta(2 * step_ms, "ms"), order=0,
                                      deriv=0).to_numpy()[1:-1]
                self.assertTrue((counts == 3).all())
                np.testing.assert_allclose(got, means, rtol=0, atol=1e-15)

    def test_a_timedelta_below_a_microsecond_is_exact(self):
        times = np.datetime64("2026-01-01T00:00:00", "ns") + np.arange(50) * np.timedelta64(
            500, "ns")
        y = np.random.default_rng(5).uniform(size=50)
        # 999 ns: each window the centre alone (a microsecond would take its neighbours).
        for span in (pd.Timedelta(999, "ns"), np.timedelta64(999, "ns")):
            with self.subTest(span=repr(span)):
                self.assertEqual(bits(dydx.derivative(times, y, span=span, order=0, deriv=0,
                                                      edges="shrink")),
                                 bits(y))
        three = dydx.derivative(times, y, span=pd.Timedelta(1000, "ns"), order=0, deriv=0)
        np.testing.assert_allclose(three[1:-1], (y[:-2] + y[1:-1] + y[2:]) / 3, rtol=1e-15)


class StoredForms(unittest.TestCase):
    STARTS = [datetime.datetime(2026, 3, 29, 0, 30) + datetime.timedelta(minutes=37 * i)
              for i in range(40)]
    Y = np.sin(np.arange(40.0) / 4)

    def expected(self, instants, y, per="s", **settings):
        factor = {"s": 1e9, "h": 3600e9, "d": 86400e9}[per]
        return dydx.derivative(nanoseconds(instants), y, **settings) * factor

    def test_big_endian_datetime64_and_a_time_zone_aware_series(self):
        native = np.array(self.STARTS, dtype="datetime64[ns]")
        expected = bits(self.expected(self.STARTS, self.Y, window=5, order=2))
        aware = pd.Series(pd.DatetimeIndex(native).tz_localize("UTC").tz_convert(
            "Europe/Paris"))
        for name, x in (("big-endian ns", native.astype(">M8[ns]")),
                        ("big-endian s", native.astype("datetime64[s]").astype(">M8[s]")),
                        ("aware Series", aware), ("aware index", pd.DatetimeIndex(aware))):
            with self.subTest(form=name):
                self.assertEqual(bits(dydx.derivative(x, self.Y, window=5, order=2)), expected)

    def test_months_and_years_are_their_first_instants(self):
        months = [datetime.datetime(2024 + m // 12, m % 12 + 1, 1) for m in range(30)]
        years = [datetime.datetime(1990 + k, 1, 1) for k in range(30)]
        y = np.arange(30.0) ** 2
        for unit, instants in (("M", months), ("Y", years)):
            with self.subTest(unit=unit):
                x = np.array([t.strftime("%Y-%m") for t in instants], dtype=f"datetime64[{unit}]")
                self.assertEqual(bits(dydx.derivative(x, y, window=3, per="d")),
                                 bits(self.expected(instants, y, per="d", window=3)))


class WideIntegers(unittest.TestCase):
    def test_integers_beyond_two_to_the_53_are_centred_exactly(self):
        steps = np.cumsum(np.random.default_rng(2).integers(1, 4, 60))
        y = np.cos(steps / 5.0)
        expected = bits(dydx.derivative(steps.astype(np.float64), y, window=7, order=2,
                                        edges="shrink"))
        for base, dtype in ((2 ** 60, np.int64), (-(2 ** 62), np.int64), (2 ** 63 + 5, np.uint64),
                            (2 ** 60, ">i8")):
            with self.subTest(base=base, dtype=dtype):
                x = (np.array(steps, dtype=np.uint64) + np.uint64(base % 2 ** 64)).astype(dtype)
                self.assertEqual(bits(dydx.derivative(x, y, window=7, order=2, edges="shrink")),
                                 expected)
        # Below 2^53 integers are the doubles they equal, as the command line reads them.
        small = steps + 10 ** 15
        self.assertEqual(bits(dydx.derivative(small, y, window=5)),
                         bits(dydx.derivative(small.astype(np.float64), y, window=5)))


if __name__ == "__main__":
    unittest.main()
