"""dydx.dask.derivative's graph and its schedulers: where the reach in rows is known (windows
of points, no missing value possible) each chunk's fit depends on the chunks within that
reach alone; where it depends on the data (missing values, spans) no path through the graph
is longer than a few times log2 of the chunks (a chain would be as long as the chunks); the
threaded, synchronous and process schedulers give the in-memory bits; dask DataFrames and
Series are fitted per column on their index, and what cannot be fitted is refused with what
to give instead."""

import concurrent.futures
import multiprocessing
import unittest

import dask
import dask.array as da
import dask.dataframe as dd
import numpy as np
import pandas as pd
from dask.core import get_dependencies

import dydx
import dydx.dask

rng = np.random.default_rng(11)
N = 300
X = np.cumsum(rng.uniform(0.1, 1.0, N))
Y = np.column_stack([np.sin(X), X ** 2 / 100])
Y_MISSING = Y.copy()
Y_MISSING[rng.integers(0, N, 30), 0] = np.nan
Y_MISSING[120:170, 1] = np.nan  # a gap wider than the windows, across many chunks of 7
Y_INTEGER = rng.integers(-50, 50, (N, 2))

# (y, keywords of both calls): the rows of known reach first, then those of the data's.
CASES = [
    (Y, dict(window=31, order=2, edges="interp", missing="error")),
    (Y_INTEGER, dict(window=9, order=3, deriv=2, edges="shrink", stderr=True)),
    (Y_MISSING, dict(window=31, order=2, edges="interp", stderr=True)),
    (Y_MISSING, dict(span=6.0, order=1, edges="shrink")),
    (Y, dict(span=20.0, order=4, deriv=3)),
]
CHUNKINGS = {"7": 7, "uneven": (2, 1, 120, 7, 0, 30, 140)}


def bits(values):
    return np.asarray(values, dtype=np.float64).tobytes()


def lazy(y, chunks, keywords):
    return dydx.dask.derivative(da.from_array(X, chunks=chunks),
                                da.from_array(y, chunks=(chunks, 1)), **keywords)


def input_chunks(graph, key, name):
    """The row indices of the chunks of the array `name` that `key` depends on."""
    seen, stack, found = set(), [key], set()
    while stack:
        k = stack.pop()
        if k in seen:
            continue
        seen.add(k)
        if isinstance(k, tuple) and k[0] == name:
            found.add(k[1])
            continue
        stack.extend(get_dependencies(graph, k))
    return found


def longest_path(graph, keys):
    depth = {}
    for key in keys:
        stack = [key]
        while stack:
            k = stack[-1]
            if k in depth:
                stack.pop()
                continue
            pending = [d for d in get_dependencies(graph, k) if d not in depth]
            if pending:
                stack.extend(pending)
                continue
            depth[k] = 1 + max((depth[d] for d in get_dependencies(graph, k)), default=0)
            stack.pop()
    return max(depth[k] for k in keys)


class Graph(unittest.TestCase):
    def test_known_reach_takes_the_neighbours_within_it_alone(self):
        # Windows of 31 points reach 30 rows each side: five chunks of 7 (the last in part).
        x = da.from_array(X, chunks=7)
        for y, keywords in [(Y, dict(window=31, missing="error")), (Y_INTEGER, dict(window=31))]:
            with self.subTest(dtype=y.dtype):
                result = dydx.dask.derivative(x, da.from_array(y, chunks=(7, 2)), **keywords)
                graph = dict(result.__dask_graph__())
                chunks = len(result.chunks[0])
                for c in (0, 3, 20, chunks - 1):
                    self.assertEqual(input_chunks(graph, (result.name, c, 0), x.name),
                                     set(range(max(c - 5, 0), min(c + 6, chunks))), c)

    def test_reach_of_the_data_takes_no_chain(self):
        chunks = 1000
        x = da.arange(chunks * 3, chunks=3) * 0.5
        for keywords in (dict(window=11), dict(span=4.0, stderr=True)):
            with self.subTest(**keywords):
                result = dydx.dask.derivative(x, da.sin(x), **keywords)
                results = result if keywords.get("stderr") else (result,)
                for r in results:
                    self.assertEqual(r.chunks, x.chunks)
                    graph = dict(r.__dask_graph__())
                    depth = longest_path(graph, [(r.name, c) for c in range(chunks)])
                    self.assertLess(depth, 3 * np.log2(chunks) + 12)


class Schedulers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pool = concurrent.futures.ProcessPoolExecutor(
            2, mp_context=multiprocessing.get_context("spawn"))

    @classmethod
    def tearDownClass(cls):
        cls.pool.shutdown()

    def test_every_scheduler_gives_the_in_memory_bits(self):
        for y, keywords in CASES:
            expected = dydx.derivative(X, y, **keywords)
            expected = expected if keywords.get("stderr") else (expected,)
            for name, chunks in CHUNKINGS.items():
                results = lazy(y, chunks, keywords)
                results = results if keywords.get("stderr") else (results,)
                for scheduler in ("threads", "synchronous", "processes"):
                    with self.subTest(chunks=name, scheduler=scheduler, **keywords):
                        extra = {"pool": self.pool} if scheduler == "processes" else {}
                        got = dask.compute(*results, scheduler=scheduler, **extra)
                        self.assertEqual([bits(g) for g in got], [bits(e) for e in expected])


class Frames(unittest.TestCase):
    times = pd.date_range("2026-03-01", periods=N, freq="17s")
    frame = pd.DataFrame({"a": Y_MISSING[:, 0], "b": Y_INTEGER[:, 1], "c": Y[:, 1]},
                         index=times)

    def test_each_column_fitted_on_the_index(self):
        for partitions in (1, 9):
            lazy_frame = dd.from_pandas(self.frame, npartitions=partitions)
            for keywords in (dict(window=11, order=2, edges="interp", per="min", stderr=True),
                             dict(span=pd.Timedelta("3min"), edges="shrink")):
                with self.subTest(partitions=partitions, **keywords):
                    expected = dydx.derivative(self.frame, **keywords)
                    got = dydx.dask.derivative(lazy_frame, **keywords)
                    if not keywords.get("stderr"):
                        expected, got = (expected,), (got,)
                    for g, e in zip(got, expected):
                        self.assertIsInstance(g, dd.DataFrame)
                        self.assertEqual(g.divisions, lazy_frame.divisions)
                        pd.testing.assert_frame_equal(g.compute(), e, check_freq=False)
                    # The frame as y, its own index as x, is the same call.
                    again = dydx.dask.derivative(lazy_frame.index, lazy_frame, **keywords)
                    again = again if keywords.get("stderr") else (again,)
                    pd.testing.assert_frame_equal(again[0].compute(), got[0].compute())
        series = dd.from_pandas(self.frame["a"], npartitions=4)
        got = dydx.dask.derivative(series, window=5).compute()
        pd.testing.assert_series_equal(got, dydx.derivative(self.frame["a"], window=5),
                                       check_freq=False)

    def test_what_cannot_be_fitted_says_what_to_give(self):
        lazy_frame = dd.from_pandas(self.frame, npartitions=3)
        rows = [
            (lambda: dydx.dask.derivative(da.from_array(X), lazy_frame, window=5), TypeError,
             r"y is a dask DataFrame: give it as x with y None .*to_dask_array\(lengths=True\)"),
            (lambda: dydx.dask.derivative(lazy_frame, lazy_frame, window=5), TypeError,
             r"y is a dask DataFrame: give it as x with y None"),
            (lambda: dydx.dask.derivative(lazy_frame.clear_divisions(), window=5), ValueError,
             r"sorted with known divisions.*set_index\(column, sorted=True\)"),
            (lambda: dydx.dask.derivative(da.from_array(X), lazy_frame.to_dask_array(),
                                          window=5), ValueError,
             r"known sizes: give y.compute_chunk_sizes\(\), or for a dask DataFrame the frame "
             r"itself as x"),
            (lambda: dydx.dask.derivative(lazy_frame.assign(d="text"), window=5), TypeError,
             r"column 'd' must hold real numbers, not object"),
            (lambda: dydx.dask.derivative(da.from_array(X), None, window=5), TypeError,
             r"y is None: give y, or a dask DataFrame or Series as x"),
        ]
        for call, error, message in rows:
            with self.subTest(message=message):
                with self.assertRaisesRegex(error, message):
                    call()


if __name__ == "__main__":
    unittest.main()
