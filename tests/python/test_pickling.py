"""Every public function of the package pickles by name, so that multiprocessing and
distributed's submit can send it to another process: pickle itself, a pool of spawned
processes (fresh interpreters that import dydx themselves), and distributed's serialisation."""

import multiprocessing
import pickle
import unittest

import numpy as np

import dydx
import dydx.dask
import dydx.xarray

PUBLIC = {"dydx.slopes": dydx.slopes, "dydx.derivative": dydx.derivative,
          "dydx.dask.derivative": dydx.dask.derivative}

X = np.arange(50.0)
Y = np.sin(X / 5)


class Pickling(unittest.TestCase):
    def test_each_public_function_is_itself_after_a_round_trip(self):
        for name, function in PUBLIC.items():
            with self.subTest(function=name):
                self.assertIs(pickle.loads(pickle.dumps(function)), function)

    def test_distributed_serialises_them(self):
        from distributed.protocol import deserialize, serialize
        for name, function in PUBLIC.items():
            with self.subTest(function=name):
                self.assertIs(deserialize(*serialize(function)), function)

    def test_a_spawned_pool_runs_them(self):
        context = multiprocessing.get_context("spawn")
        with context.Pool(2) as pool:
            slopes = pool.apply(dydx.slopes, (X, Y, 5))
            estimates = pool.apply(dydx.derivative, (X, Y), dict(window=5, order=2))
        self.assertEqual(slopes.tobytes(), dydx.slopes(X, Y, 5).tobytes())
        self.assertEqual(estimates.tobytes(),
                         dydx.derivative(X, Y, window=5, order=2).tobytes())


if __name__ == "__main__":
    unittest.main()
