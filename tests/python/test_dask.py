"""dydx.dask.derivative on a distributed cluster of two worker processes: for chunkings of 7
rows (smaller than most windows), uneven chunks and one chunk, the same bits as
dydx.derivative on the whole arrays in memory, for windows of points and spans, every edge
rule, missing values, standard errors, datetime x and 2-D y chunked both ways, halos of a
known reach (no value can be missing) and of the data's; the errors in the values raised at
compute time with the whole array's indices."""

import logging
import re
import unittest

import dask
import dask.array as da
import numpy as np
from distributed import Client, LocalCluster

import dydx
import dydx.dask

rng = np.random.default_rng(5)
N = 400
X = np.cumsum(rng.uniform(0.05, 1.0, N))
X[100:103] = X[100]  # equal x
Y = np.column_stack([np.sin(X) + 0.01 * rng.standard_normal(N), np.cos(X / 3), X ** 2])
Y[rng.integers(0, N, 40), 0] = np.nan
Y[200:260, 1] = np.nan  # a gap wider than most windows
CHUNKINGS = {"7": 7, "uneven": (1, 50, 3, 200, 2, 144), "one": N}

# No value can be missing: each chunk's halo comes from the chunks within a window's reach.
COMPLETE = np.column_stack([X ** 2, np.cos(X)])

# y and the keywords of both calls
ROWS = [
    (Y, dict(window=5)),
    (Y, dict(window=101, order=2, edges="interp")),
    (Y, dict(window=31, order=3, deriv=2, edges="shrink", stderr=True)),
    (Y, dict(span=12.0, order=2, edges="interp", stderr=True)),
    (Y, dict(span=2.5, order=1, edges="shrink")),
    (Y, dict(span=40.0, order=4, deriv=1)),
    (COMPLETE, dict(window=31, order=2, edges="interp", missing="error")),
    (COMPLETE, dict(window=5, order=3, deriv=2, edges="shrink", stderr=True, missing="error")),
]


def bits(values):
    return np.asarray(values, dtype=np.float64).tobytes()


class OnACluster(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        dask.config.set({"distributed.comm.timeouts.connect": "30s"})
        cls.cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                   dashboard_address=None, host="127.0.0.1",
                                   # a computation that fails cancels the rest: no logs of it
                                   silence_logs=logging.CRITICAL)
        cls.client = Client(cls.cluster, timeout="30s")

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.cluster.close()

    def compute(self, result):
        # Bounded: a cluster that stalls fails the test instead of hanging it.
        return self.client.compute(result).result(timeout=120)

    def test_chunkings_give_the_in_memory_bits(self):
        for y, keywords in ROWS:
            expected = dydx.derivative(X, y, **keywords)
            expected = expected if keywords.get("stderr") else (expected,)
            for name, chunks in CHUNKINGS.items():
                with self.subTest(chunks=name, **keywords):
                    lazy = dydx.dask.derivative(da.from_array(X, chunks=chunks),
                                                da.from_array(y, chunks=(chunks, 2)),
                                                **keywords)
                    lazy = lazy if keywords.get("stderr") else (lazy,)
                    for got, want in zip(lazy, expected):
                        self.assertIsInstance(got, da.Array)
                        self.assertEqual(got.chunks[0], da.from_array(X, chunks=chunks).chunks[0])
                        self.assertEqual(bits(self.compute(got)), bits(want))

    def test_one_dimensional_y_and_datetime_x(self):
        times = np.datetime64("2026-05-01T00:00:00", "ms") + (X * 1000).astype("timedelta64[ms]")
        keywords = dict(span=np.timedelta64(9, "s"), order=2, deriv=2, edges="interp",
                        per="min", stderr=True)
        expected = dydx.derivative(times, Y[:, 2], **keywords)
        for name, chunks in CHUNKINGS.items():
            with self.subTest(chunks=name):
                lazy = dydx.dask.derivative(da.from_array(times, chunks=chunks),
                                            da.from_array(Y[:, 2], chunks=chunks), **keywords)
                for got, want in zip(lazy, expected):
                    self.assertEqual(got.shape, (N,))
                    self.assertEqual(bits(self.compute(got)), bits(want))

    def test_errors_name_the_whole_arrays_indices(self):
        back = X.copy()
        back[70] = back[69] - 1  # the first row of a chunk of 7 goes back
        lazy = dydx.dask.derivative(da.from_array(back, chunks=7),
                                    da.from_array(Y[:, 2], chunks=7), window=5)
        with self.assertRaisesRegex(ValueError, r"x must be increasing: x\[70\]"):
            self.compute(lazy)
        lazy = dydx.dask.derivative(da.from_array(X, chunks=7), da.from_array(Y, chunks=(7, 1)),
                                    window=5, missing="error")
        # Whichever chunk fails first is reported: its index is one of a missing value.
        with self.assertRaisesRegex(ValueError, r"y\[\d+, \d+\] is missing") as caught:
            self.compute(lazy)
        row, column = map(int, re.search(r"y\[(\d+), (\d+)\]", str(caught.exception)).groups())
        self.assertTrue(np.isnan(Y[row, column]), (row, column))
        with self.assertRaisesRegex(ValueError, "the derivative must not exceed the order"):
            dydx.dask.derivative(da.from_array(X), da.from_array(Y), window=5, deriv=2)


if __name__ == "__main__":
    unittest.main()
