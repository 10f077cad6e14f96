"""dydx.dask.derivative beside xarray's DataArray.differentiate where the two methods are one:
the quadratic through three points of uneven x is the second-order difference of
numpy.gradient (edge_order=2 at the ends, as edges="interp" evaluates the first and last
quadratic), for chunks smaller than a window, uneven chunks and one chunk."""

import unittest

import dask
import dask.array as da
import numpy as np
import xarray as xr

import dydx.dask

rng = np.random.default_rng(33)
N = 200
X = np.cumsum(rng.uniform(0.5, 1.5, N))
Y = np.sin(X / 7) + 0.1 * X
CHUNKINGS = (1, 2, (3, 50, 1, 146), N)


class AgainstDifferentiate(unittest.TestCase):
    def test_three_point_quadratics_are_second_order_differences(self):
        expected = xr.DataArray(Y, dims="x", coords={"x": X}).differentiate("x", edge_order=2)
        for chunks in CHUNKINGS:
            with self.subTest(chunks=chunks):
                lazy = dydx.dask.derivative(da.from_array(X, chunks=chunks),
                                            da.from_array(Y, chunks=chunks), window=3, order=2,
                                            edges="interp")
                got = lazy.compute(scheduler="sync")
                np.testing.assert_allclose(got, expected.values, rtol=1e-11, atol=1e-13)

    def test_differentiate_on_the_same_dask_chunks_agrees(self):
        # Its dask path (dask.array.gradient) needs chunks of at least three rows.
        with dask.config.set(scheduler="threads"):
            array = xr.DataArray(da.from_array(Y, chunks=(3, 50, 147)), dims="x",
                                 coords={"x": X})
            expected = array.differentiate("x", edge_order=2).values
            got = dydx.dask.derivative(da.from_array(X, chunks=(3, 50, 147)), array.data,
                                       window=3, order=2, edges="interp").compute()
        np.testing.assert_allclose(got, expected, rtol=1e-11, atol=1e-13)


if __name__ == "__main__":
    unittest.main()
