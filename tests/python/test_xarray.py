"""The .dydx accessor of `import dydx.xarray`: along one dimension of a DataArray, every other
dimension's entries separate series, the coordinates, attributes and name kept, datetime
coordinates read as seconds; the same bits as dydx.derivative on each series; a dask-backed
DataArray stays lazy and computes to the same bits."""

import unittest

import dask.array
import numpy as np
import pandas as pd
import xarray as xr

import dydx
import dydx.xarray  # noqa: F401  (registers the accessor)

rng = np.random.default_rng(11)
TIMES = pd.date_range("2026-01-01", periods=60, freq="10min") + pd.to_timedelta(
    rng.integers(0, 30, 60), unit="s")
DATA = rng.standard_normal((3, 60, 4)).cumsum(axis=1)
DATA[1, 17, 2] = np.nan
ARRAY = xr.DataArray(DATA, dims=("lat", "time", "lon"), name="temperature",
                     coords={"time": TIMES, "lat": [10.0, 20.0, 30.0],
                             "label": ("lon", list("abcd"))},
                     attrs={"units": "K", "source": "test"})
SETTINGS = dict(window=7, order=2, deriv=1, edges="interp", per="h", stderr=True)


def bits(values):
    return np.asarray(values, dtype=np.float64).tobytes()


class Accessor(unittest.TestCase):
    def check_like_the_input(self, result):
        self.assertEqual(result.dims, ARRAY.dims)
        self.assertEqual(result.name, ARRAY.name)
        self.assertEqual(result.attrs, ARRAY.attrs)
        for name, coordinate in ARRAY.coords.items():
            self.assertTrue(result.coords[name].equals(coordinate), name)

    def test_each_series_along_the_dimension(self):
        values, errors = ARRAY.dydx.derivative("time", **SETTINGS)
        for result in (values, errors):
            self.check_like_the_input(result)
        for lat in range(3):
            for lon in range(4):
                one_value, one_error = dydx.derivative(TIMES.values, DATA[lat, :, lon],
                                                       **SETTINGS)
                self.assertEqual(bits(values[lat, :, lon]), bits(one_value))
                self.assertEqual(bits(errors[lat, :, lon]), bits(one_error))

    def test_a_dimension_without_coordinate_is_positions(self):
        result = ARRAY.dydx.derivative("lon", window=3, edges="shrink")
        self.check_like_the_input(result)
        self.assertEqual(bits(result[2, 5]),
                         bits(dydx.derivative(np.arange(4.0), DATA[2, 5], window=3,
                                              edges="shrink")))

    def test_dask_backed_stays_lazy_and_gives_the_same_bits(self):
        expected = ARRAY.dydx.derivative("time", **SETTINGS)
        for chunks in ({"time": 7}, {"time": (5, 30, 25), "lat": 1}, {"time": -1}):
            with self.subTest(chunks=chunks):
                lazy = ARRAY.chunk(chunks).dydx.derivative("time", **SETTINGS)
                for got, want in zip(lazy, expected):
                    self.assertIsInstance(got.data, dask.array.Array)
                    self.check_like_the_input(got)
                    self.assertEqual(bits(got.compute(scheduler="sync")), bits(want))

    def test_unknown_dimension(self):
        with self.assertRaisesRegex(ValueError, "'depth' is not a dimension"):
            ARRAY.dydx.derivative("depth", window=3)


if __name__ == "__main__":
    unittest.main()
