"""kernel=, errors= and robust= of dydx.derivative, the xarray accessor and dydx.dask.derivative:
the same bits as the command line's --kernel, --errors and --robust on the same points (their
accuracy is held to statsmodels and exact rational arithmetic in tests/e2e/test_fit_weighted.py),
and the arguments' faults."""

import math
import random
import unittest

import dask.array as da
import numpy as np
import xarray as xr

import dydx
import dydx.dask
import dydx.xarray  # noqa: F401  (the accessor)
import harness

SETTINGS = (
    dict(window=9, kernel="tricube"),
    dict(window=13, order=2, kernel="epanechnikov", errors="hc3", stderr=True),
    dict(window=11, errors="hc0", stderr=True, edges="interp"),
    dict(window=9, robust=True, stderr=True, edges="shrink"),
    dict(span=12.0, order=2, deriv=0, robust=True, kernel="triangular"),
)


def series():
    """Uneven x, a smooth y with noise, spikes and one missing value."""
    rng = random.Random(12)
    x, at = [], 1.7e9
    for _ in range(300):
        at += rng.uniform(0.5, 1.5)
        x.append(at)
    y = [math.sin(i / 15) + rng.gauss(0, 0.05) + (9 if i % 41 == 0 else 0) for i in range(300)]
    y[77] = math.nan
    return np.array(x), np.array(y)


def arguments(s):
    """The command line's options for dydx.derivative's keywords."""
    args = ["--format", "csv"]
    args += ["-w", str(s["window"])] if "window" in s else ["--span", repr(s["span"])]
    for key in ("order", "edges", "kernel", "errors"):
        if key in s:
            args += [f"--{key}", str(s[key])]
    if "deriv" in s:
        args += ["--derivative", str(s["deriv"])]
    if s.get("stderr"):
        args.append("--stderr")
    if s.get("robust"):
        args.append("--robust")
    return args


def bits(values):
    return [v.hex() if not math.isnan(v) else "nan" for v in np.asarray(values, float)]


class SameBitsAsTheCommandLine(unittest.TestCase):
    def test_each_setting(self):
        x, y = series()
        text = "".join(f"{a!r},{'NaN' if math.isnan(b) else repr(b)}\n" for a, b in zip(x, y))
        for s in SETTINGS:
            with self.subTest(s):
                r = harness.run(text.encode(), args=arguments(s))
                self.assertEqual(r.status, 0, r.stderr)
                lines = [line.split(",") for line in r.stdout.decode().splitlines()[1:]]
                got = dydx.derivative(x, y, **s)
                value, error = got if s.get("stderr") else (got, None)
                at = {float(row[0]): k for k, row in enumerate(lines)}
                for i in range(len(x)):
                    k = at.get(x[i])
                    if k is None:
                        self.assertTrue(math.isnan(value[i]), i)
                        continue
                    self.assertEqual(float(lines[k][1]).hex(), value[i].hex(), i)
                    if error is not None:
                        self.assertEqual(bits([float(lines[k][2])]), bits([error[i]]), i)

    def test_xarray_and_dask_give_the_bits_of_derivative(self):
        x, y = series()
        both = np.column_stack([y, np.cos(x - x[0]) + y])
        for s in SETTINGS:
            with self.subTest(s):
                plain = dydx.derivative(x, both, **s)
                lazy = dydx.dask.derivative(x, da.from_array(both, chunks=(70, 1)), **s)
                array = xr.DataArray(both, dims=("t", "series"), coords={"t": x})
                labelled = array.dydx.derivative("t", **s)
                if not s.get("stderr"):
                    plain, lazy, labelled = (plain,), (lazy,), (labelled,)
                for p, d, a in zip(plain, lazy, labelled):
                    self.assertEqual(bits(p.ravel()), bits(np.asarray(d.compute()).ravel()))
                    self.assertEqual(bits(p.ravel()), bits(a.values.ravel()))


class Arguments(unittest.TestCase):
    def test_faults(self):
        x = np.arange(20.0)
        y = np.sin(x)
        rows = (
            (dict(kernel="gauss"), ValueError, 'kernel must be one of "uniform", "triangular", '
                                               '"epanechnikov", "tricube", got "gauss"'),
            (dict(kernel=1), TypeError, "kernel must be a str"),
            (dict(errors="HC3", stderr=True), ValueError, "errors must be one of"),
            (dict(robust="yes"), TypeError, "robust must be a bool, not str"),
            (dict(robust=True, errors="hc3", stderr=True), ValueError,
             "a robust fit takes classic errors only"),
        )
        for keywords, kind, text in rows:
            for fit in (lambda **k: dydx.derivative(x, y, window=5, **k),
                        lambda **k: dydx.dask.derivative(x, da.from_array(y, chunks=7),
                                                         window=5, **k)):
                with self.subTest(keywords), self.assertRaises(kind) as caught:
                    fit(**keywords)
                self.assertIn(text, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
