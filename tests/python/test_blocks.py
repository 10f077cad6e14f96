"""dydx.derivative fits a long series in blocks of centres, each from its own points (its
windows and its anchors' windows): the blocks' seams, the edge rules at both ends and the
shrunk windows give the command line's bits, which fits the series through its ring; keys
that interleave, whose present points' y are read a block at a time from their rows, give
each key's own call's bits."""

import math
import unittest

import numpy as np

import dydx
import harness

POINTS = 60_000  # on one thread, blocks of 2^20 visits growing fourfold: several seams

SETTINGS = (
    dict(window=1001, edges="interp"),  # the slope fit, its anchors at both ends
    dict(window=101, order=2, edges="interp", stderr=True),
    dict(window=51, edges="shrink"),  # whole windows as slopes, the cut ones as polynomials
    dict(span=40.0, order=1, edges="interp"),
    dict(span=25.0, order=3, deriv=2, edges="shrink", stderr=True),
)


def series():
    rng = np.random.default_rng(33)
    x = 1.7e9 + np.cumsum(rng.uniform(0.5, 1.5, POINTS))
    y = np.sin(np.arange(POINTS) / 300.0) + rng.normal(0, 0.01, POINTS)
    y[::997] = np.nan  # missing points: the blocks of the kept ones
    return x, y


def arguments(s):
    args = ["--format", "csv"]
    args += ["-w", str(s["window"])] if "window" in s else ["--span", repr(s["span"])]
    for key in ("order", "edges"):
        if key in s:
            args += [f"--{key}", str(s[key])]
    if "deriv" in s:
        args += ["--derivative", str(s["deriv"])]
    if s.get("stderr"):
        args.append("--stderr")
    return args


class BlocksGiveTheCommandLinesBits(unittest.TestCase):
    def test_each_setting(self):
        x, y = series()
        text = "".join(f"{a!r},{'NaN' if math.isnan(b) else repr(b)}\n" for a, b in zip(x, y))
        for s in SETTINGS:
            with self.subTest(s):
                r = harness.run(text.encode(), args=arguments(s))
                self.assertEqual(r.status, 0, r.stderr)
                rows = [line.split(",") for line in r.stdout.decode().splitlines()[1:]]
                got = dydx.derivative(x, y, threads=1, **s)
                value, error = got if s.get("stderr") else (got, None)
                at = {float(row[0]): k for k, row in enumerate(rows)}
                self.assertGreater(len(at), POINTS * 0.9)
                for i in range(POINTS):
                    k = at.get(x[i])
                    if k is None or math.isnan(y[i]):
                        self.assertTrue(math.isnan(value[i]), i)
                        continue
                    self.assertEqual(float(rows[k][1]).hex(), value[i].hex(), i)
                    if error is not None:
                        self.assertEqual(float(rows[k][2]).hex(), error[i].hex(), i)


class KeysInBlocks(unittest.TestCase):
    def test_each_key_is_its_own_calls_bits(self):
        x, y = series()
        keys = np.random.default_rng(7).integers(0, 3, POINTS)
        both = np.column_stack([y, np.where(keys == 1, np.nan, np.cos(x - x[0]))])
        for s in SETTINGS:
            with self.subTest(s):
                got = dydx.derivative(x, both, by=keys, threads=1, **s)
                got = got if s.get("stderr") else (got,)
                for key in range(3):
                    rows = keys == key
                    alone = dydx.derivative(x[rows], both[rows], threads=1, **s)
                    alone = alone if s.get("stderr") else (alone,)
                    for g, a in zip(got, alone):
                        self.assertEqual(g[rows].tobytes(), a.tobytes(), key)


if __name__ == "__main__":
    unittest.main()
