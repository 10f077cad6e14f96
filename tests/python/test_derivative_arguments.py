"""dydx.derivative's arguments: the errors it raises for what it cannot fit (the kind, and
the argument and index in the message), its real signature, and its documented example."""

import doctest
import inspect
import unittest
from decimal import Decimal
from fractions import Fraction

import numpy as np

import dydx
import dydx._derivative

X = np.arange(10.0)
Y = X ** 2


class Errors(unittest.TestCase):
    # (arguments, keywords, exception, text in its message)
    ROWS = [
        ((X, Y), {}, ValueError, "give one of window (points) or span"),
        ((X, Y), dict(window=5, span=2.0), ValueError, "a window and a span exclude each other"),
        ((X, Y), dict(window=5, order=2, deriv=3), ValueError,
         "the derivative must not exceed the order"),
        ((X, Y), dict(window=5, order=11), ValueError, "the order must be 0 to 10"),
        ((X, Y), dict(window=5, order=-1), ValueError, "the order must be 0 to 10"),
        ((X, Y), dict(window=5, order=2 ** 80), ValueError, "the order must be 0 to 10"),
        ((X, Y), dict(window=5, deriv=-1), ValueError, "the derivative must not be negative"),
        ((X, Y), dict(window=-3), ValueError, "a window must not have a negative half width"),
        ((X, Y), dict(span=0.0), ValueError, "a span must be a positive finite number"),
        ((X, Y), dict(span=float("nan")), ValueError, "a span must be a positive finite"),
        ((X, Y), dict(span=float("inf")), ValueError, "a span must be a positive finite"),
        ((X, Y), dict(window=5, edges="extend"), ValueError,
         'edges must be one of "none", "interp", "shrink", got "extend"'),
        ((X, Y), dict(window=5, missing="drop"), ValueError, "missing must be one of skip"),
        ((X, [1.0, np.nan] + [1.0] * 8), dict(window=5, missing="error"), ValueError,
         "y[1] is missing"),
        ((X, np.ones((10, 2)) * [1, np.nan]), dict(window=5, missing="error"), ValueError,
         "y[0, 1] is missing"),
        ((X, Y[:-1]), dict(window=5), ValueError, "as many rows as x has values, got 9 and 10"),
        ((X.reshape(2, 5), Y), dict(window=5), ValueError, "x must be one-dimensional"),
        ((X, np.ones((10, 2, 2))), dict(window=5), ValueError, "y must be one- or two-dim"),
        (([0.0, 1.0, 3.0, 2.0, 4.0], [1.0] * 5), dict(window=3), ValueError,
         "x must be increasing: x[3] = 2.0 is below x[2] = 3.0"),
        (([0.0, 1.0, np.nan], [1.0] * 3), dict(window=3, missing="error"), ValueError,
         'x[2] is missing (missing="error")'),
        (([0.0, np.inf], [1.0] * 2), dict(window=3), ValueError, "x[1] is not a finite number"),
        (([0.0, 2.0, np.nan, 1.0], [1.0] * 4), dict(window=3), ValueError,
         "x must be increasing: x[3] = 1.0 is below x[1] = 2.0"),
        ((np.array(["2026-01-01", "NaT"], dtype="datetime64[s]"), [1.0, 2.0]),
         dict(window=3, missing="error"), ValueError, "x[1] is missing"),
        ((X, Y), dict(window=5, per="min"), ValueError, "per needs datetime64 x, or x_unit"),
        ((X, Y), dict(window=5, per="min", x_unit="week"), ValueError,
         "x_unit must be one of s, min, h, d"),
        ((np.array(["2026-01-01"], dtype="datetime64[s]"), [1.0]), dict(window=3, x_unit="s"),
         ValueError, "x_unit is for x that are not datetime64"),
        ((X, Y), dict(window=5, max_gap=0), ValueError, "max_gap must be a positive number"),
        ((X, Y), dict(window=5, max_gap=np.nan), ValueError, "max_gap must be a positive"),
        ((X, Y), dict(window=5, max_gap="5"), TypeError, "max_gap must be a real number"),
        ((X, Y), dict(window=5, by=[1, 2]), ValueError, "by must be one key per row of x"),
        ((X, Y), dict(window=5, by="station"), TypeError,
         "by is a column name ('station') but no pandas DataFrame was given"),
        (([0.0, 1.0, 0.5, 2.0], [1.0] * 4), dict(window=3, by=["a", "a", "a", "b"]), ValueError,
         "x must be increasing within each key: x[2] = 0.5 is below x[1] = 1.0 (key 'a')"),
        ((X, Y), dict(window=5, per="week"), ValueError, "per must be one of s, min, h, d"),
        ((X, Y), dict(window=5, threads=0), ValueError, "threads must be at least 1"),
        # types
        (("0123456789", Y), dict(window=5), TypeError, "x must be an array-like of real numbers, "
                                                       "not str"),
        ((None, Y), dict(window=5), TypeError, "not NoneType"),
        (((v for v in X), Y), dict(window=5), TypeError, "not generator"),
        ((X, None), dict(window=5), TypeError, "y is None: give y, or a pandas Series"),
        ((["a", "b"], [1, 2]), dict(window=5), TypeError, "x must hold real numbers, not <U1"),
        ((X, Y + 1j), dict(window=5), TypeError, "y must hold real numbers, not complex128"),
        (([True, False], [1, 2]), dict(window=5), TypeError, "x must hold real numbers, not bool"),
        (([0, 1, 2], [1.0, None, 3.0]), dict(window=3), TypeError,
         "y[1] is not a real number: None"),
        (([0, 1, 2], [1.0, "2", 3.0]), dict(window=3), TypeError,
         "y must hold real numbers, not <U32"),
        (([0, 1, 2], np.array([1.0, "2", 3.0], dtype=object)), dict(window=3), TypeError,
         "y[1] is not a real number: '2'"),
        ((X, Y), dict(window=5.0), TypeError, "window must be an integer, not float"),
        ((X, Y), dict(window="5"), TypeError, "window must be an integer, not str"),
        ((X, Y), dict(window=True), TypeError, "window must be an integer, not bool"),
        ((X, Y), dict(window=5, order=True), TypeError, "order must be an integer, not bool"),
        ((X, Y), dict(window=5, deriv=False), TypeError, "deriv must be an integer, not bool"),
        ((X, Y), dict(window=5, threads=True), TypeError, "threads must be an integer, not bool"),
        ((X, Y), dict(span="5min"), TypeError, "span must be a real number or a time diff"),
        ((X, Y), dict(span=np.timedelta64(5, "s")), TypeError, "but x is not datetime64"),
        ((X, Y), dict(window=5, order=2.0), TypeError, "order must be an integer"),
        ((X, Y), dict(window=5, deriv=None), TypeError, "deriv must be an integer"),
        ((X, Y), dict(window=5, edges=None), TypeError, "edges must be a str"),
        ((X, Y), dict(window=5, stderr="yes"), TypeError, "stderr must be a bool"),
        ((X, Y), dict(window=5, threads=2.5), TypeError, "threads must be an integer"),
        ((X, Y, 5), {}, TypeError, "positional argument"),
        # beyond the double range: never "not a real number"
        (([0, 10 ** 400], [1, 2]), dict(window=3), OverflowError,
         "x[1] is beyond the range of a double"),
        (([0, 1], [1, Fraction(10 ** 400)]), dict(window=3), OverflowError,
         "y[1] is beyond the range of a double"),
        (([0, 1], [1, Decimal("1e400")]), dict(window=3), OverflowError,
         "y[1] is beyond the range of a double"),
        ((X, Y), dict(span=10 ** 400), OverflowError, "span is beyond the range of a double"),
    ]

    def test_table(self):
        for args, kwargs, error, text in self.ROWS:
            with self.subTest(kwargs=kwargs, text=text):
                with self.assertRaises(error) as caught:
                    dydx.derivative(*args, **kwargs)
                self.assertIn(text, str(caught.exception))

    def test_what_is_accepted_beside_the_errors(self):
        # Fractions, ints and an infinite Decimal, which is no overflow.
        got = dydx.derivative([Fraction(0), 1, 2.0], [1, Decimal("inf"), 3], window=3)
        self.assertTrue(np.isnan(got[1]))
        self.assertTrue(np.isnan(dydx.derivative(X, Y, window=2 ** 100)).all())
        self.assertEqual(len(dydx.derivative([], [], window=3)), 0)


class Module(unittest.TestCase):
    def test_signature_lists_the_keywords(self):
        signature = inspect.signature(dydx.derivative)
        self.assertEqual(str(signature),
                         "(x, y=None, *, window=None, span=None, order=1, deriv=1, "
                         "edges='none', missing='skip', stderr=False, per=None, x_unit=None, "
                         "max_gap=None, by=None, threads=None, kernel='uniform', "
                         "errors='classic', robust=False)")
        self.assertEqual(str(inspect.signature(dydx.slopes)),
                         "(x, y, window=2, *, edges='none', threads=None)")

    def test_documented_example_runs_as_shown(self):
        runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
        for test in doctest.DocTestFinder().find(dydx._derivative.derivative, "derivative",
                                                 globs={}):
            runner.run(test)
        results = runner.summarize(verbose=False)
        self.assertEqual(results.failed, 0)
        self.assertGreaterEqual(results.attempted, 5)


if __name__ == "__main__":
    unittest.main()
