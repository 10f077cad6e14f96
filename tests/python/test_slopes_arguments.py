"""dydx.slopes's arguments: the array-likes it takes for the same points, the errors it raises
for what it cannot fit, its version and its documented example."""

import doctest
import os
import pydoc
import unittest
from fractions import Fraction

import numpy as np

import dydx

X = np.linspace(-2.0, 3.0, 41) ** 3
Y = np.cos(X)


class EquivalentInputs(unittest.TestCase):
    def test_each_form_of_the_points_gives_the_contiguous_arrays_bits(self):
        expected = dydx.slopes(X, Y, 4).tobytes()
        wider = np.zeros((len(X), 3))
        wider[:, 0], wider[:, 2] = X, Y
        reversed_x, reversed_y = X[::-1].copy(), Y[::-1].copy()
        rows = {
            "strided views": (wider[:, 0], wider[:, 2]),
            "negative strides": (reversed_x[::-1], reversed_y[::-1]),
            "lists": (X.tolist(), Y.tolist()),
            "other byte order": (X.astype(">f8"), Y.astype(">f8")),
            "Fractions and floats": ([Fraction(v) for v in X.tolist()], list(Y)),
        }
        for form, (x, y) in rows.items():
            with self.subTest(form=form):
                self.assertEqual(dydx.slopes(x, y, 4).tobytes(), expected)

    def test_integers_and_float32_become_the_same_doubles(self):
        ints = np.arange(-20, 21)
        for x in (ints, ints.astype(np.int16), ints.astype(np.float32)):
            with self.subTest(dtype=x.dtype):
                self.assertEqual(dydx.slopes(x, ints ** 2, 4).tobytes(),
                                 dydx.slopes(ints.astype(float), ints ** 2.0, 4).tobytes())


class Errors(unittest.TestCase):
    # (arguments, keywords, exception, text in its message)
    ROWS = [
        ((X, Y, 1), {}, ValueError, "window must be at least 2"),
        ((X, Y, -4), {}, ValueError, "window must be at least 2"),
        ((X, Y, 4.0), {}, TypeError, "window must be an integer"),
        ((X, Y, "4"), {}, TypeError, "window must be an integer"),
        ((X, Y[:-1]), {}, ValueError, "equal length, got 41 and 40"),
        ((X.reshape(1, -1), Y), {}, ValueError, "x must be one-dimensional"),
        ((X, 1.0), {}, ValueError, "y must be one-dimensional"),
        ((X, [[1.0, 2.0], [3.0]]), {}, ValueError, "inhomogeneous"),
        ((["1", "2", "3"], [1, 2, 3]), {}, TypeError, "x must hold real numbers"),
        ((X, Y + 1j), {}, TypeError, "y must hold real numbers"),
        (([True, False, True], [1, 2, 3]), {}, TypeError, "x must hold real numbers"),
        (([1.0, None, 3.0], [1, 2, 3]), {}, TypeError, "x[1] is not a real number"),
        ((X, Y), {"edges": "extend"}, ValueError, 'edges must be "none" or "interp"'),
        ((X, Y), {"edges": None}, TypeError, "edges must be a str"),
        ((X, Y), {"threads": 0}, ValueError, "threads must be at least 1"),
        ((X, Y), {"threads": 2.5}, TypeError, "threads must be an integer"),
        ((X, Y, 2, "interp"), {}, TypeError, "positional arguments but 4 were given"),
        ((X, Y, True), {}, TypeError, "window must be an integer, not bool"),
        ((X, Y), {"threads": True}, TypeError, "threads must be an integer, not bool"),
    ]

    def test_table(self):
        for args, kwargs, error, text in self.ROWS:
            with self.subTest(args=args[2:], kwargs=kwargs, text=text):
                with self.assertRaises(error) as caught:
                    dydx.slopes(*args, **kwargs)
                self.assertIn(text, str(caught.exception))

    def test_windows_beyond_every_integer_type_make_no_window(self):
        self.assertEqual(len(dydx.slopes(X, Y, 2 ** 100)), 0)
        with self.assertRaisesRegex(ValueError, "got -1267650600228229401496703205376"):
            dydx.slopes(X, Y, -(2 ** 100))


class Module(unittest.TestCase):
    def test_version_is_the_projects(self):
        self.assertEqual(dydx.__version__, os.environ["DYDX_VERSION"])

    def test_help_shows_the_signature_and_the_parameters(self):
        text = pydoc.render_doc(dydx.slopes, renderer=pydoc.plaintext)
        self.assertIn("slopes(x, y, window=2, *, edges='none', threads=None)", text)
        for part in ("Parameters", "window : int, default 2", "Raises", "KeyboardInterrupt"):
            self.assertIn(part, text)
        self.assertNotIn("\n--\n", text)

    def test_documented_example_runs_as_shown(self):
        finder = doctest.DocTestFinder()
        runner = doctest.DocTestRunner()
        for test in finder.find(dydx.slopes, "slopes", globs={}):
            runner.run(test)
        self.assertEqual(runner.summarize(verbose=False), doctest.TestResults(0, 4))


if __name__ == "__main__":
    unittest.main()
