"""The command line's estimates where the numbers meet the ends of the double range, the same
bits for the same window whatever the edge rule, and windows wider than the data.

Values near the largest double do not overflow when measured from the centre: each estimate
is its window's exact least-squares value (exact_fit.py, in fractions) within the library's
bound, infinite only where the exact value is beyond the doubles. Under --edges shrink each
full window gives the bytes of --edges none."""

import fractions
import math
import unittest

import exact_fit
import harness

# The least value that rounds to infinity: the largest double and half its last place.
OVERFLOW = 2 ** 1024 - 2 ** 970


def estimates(args, rows):
    """The estimates (and errors) dydx writes for the rows, by centre x."""
    data = "".join(f"{x!r} {y!r}\n" for x, y in rows).encode()
    r = harness.run(args=["--format", "csv", *args, "-"], stdin=data)
    assert r.status == 0 and r.stderr == b"", (r.status, r.stderr)
    return [[float(v) for v in line.split(",")] for line in r.stdout.decode().split("\n")[1:-1]]


def exact_fits(x, y, edges, order, deriv):
    """(centre x, exact estimate or NaN, tolerance as a Fraction) of windows of 3 points."""
    out = []
    for i, lo, hi, anchor in exact_fit.windows(x, "window", 1, edges):
        points = range(lo, hi + 1)
        got = exact_fit.fit(x, y, points, anchor, i, order, deriv)
        if got is None:
            out.append((x[i], math.nan, 0))
            continue
        value, weights, _ = got
        scale = exact_fit.bound(y, points, weights, anchor, deriv)
        out.append((x[i], value, fractions.Fraction(1, 10 ** 11) * scale))
    return out


class NearTheLargestDouble(unittest.TestCase):
    ROWS = [
        [(0.0, 1e308), (1.0, -1e308), (2.0, 1e308)],
        [(0.0, -1e308), (1.0, 1e308), (2.0, 1.5e308)],
        [(0.0, 1e308), (1.0, 1e308), (2.0, -1e308), (3.0, 1e308), (4.0, -1.7e308)],
        [(-1e308, 1.0), (0.0, 2.0), (1e308, 4.0)],
        [(-1e308, 1e308), (0.0, -1e308), (1e308, 1e308)],
        [(0.0, 1e308), (0.5, -1e308), (1.0, 1e308), (1.5, -1e308), (2.0, 1.2e308)],
    ]
    FITS = [dict(order=1, deriv=1), dict(order=2, deriv=0), dict(order=2, deriv=1),
            dict(order=2, deriv=2)]

    def test_estimates_are_the_exact_fits(self):
        checked = 0
        for rows in self.ROWS:
            x, y = [r[0] for r in rows], [r[1] for r in rows]
            for fit in self.FITS:
                for edges in ("none", "shrink"):
                    args = ["--order", str(fit["order"]), "--derivative", str(fit["deriv"]),
                            "--edges", edges, "--stderr"]
                    with self.subTest(rows=rows, args=args):
                        got = estimates(args, rows)
                        want = exact_fits(x, y, edges, fit["order"], fit["deriv"])
                        self.assertEqual([g[0] for g in got], [w[0] for w in want])
                        for g, (_, value, tolerance) in zip(got, want):
                            self.check(g[1], value, tolerance)
                            checked += 1
        self.assertGreater(checked, 120)

    def check(self, got, value, tolerance):
        if isinstance(value, float) and math.isnan(value):
            self.assertTrue(math.isnan(got), got)
        elif abs(value) >= OVERFLOW:
            self.assertEqual(got, math.inf if value > 0 else -math.inf)
        else:
            self.assertTrue(math.isfinite(got), (got, float(value)))
            self.assertLessEqual(abs(fractions.Fraction(got) - value),
                                 max(tolerance, fractions.Fraction(5e-324)),
                                 (got, float(value)))

    def test_standard_errors_that_fit_in_a_double_are_finite(self):
        # Three points, a line: one degree of freedom, its residual exact.
        for rows, want in ((self.ROWS[0], 2 / math.sqrt(3) * 1e308),
                           (self.ROWS[4], 2 / math.sqrt(3))):
            with self.subTest(rows=rows):
                (line,) = estimates(["--stderr"], rows)
                self.assertAlmostEqual(line[2] / want, 1.0, delta=1e-12)


class ShrinkKeepsTheFullWindows(unittest.TestCase):
    def test_full_windows_have_the_bytes_of_edges_none(self):
        rows = [(i * 0.37 + ((i * 7919) % 101) / 1000, math.sin(i / 30) * 100 + (i % 13) / 7)
                for i in range(600)]
        data = "".join(f"{x!r},{y!r},{y * y!r}\n" for x, y in rows).encode()
        for args in (["-w", "10"], ["-w", "2"], ["-w", "10", "--stderr"], ["-w", "6", "-y", "2,3"],
                     ["-w", "10", "--order", "2"], ["--span", "4"], ["-w", "41", "--threads", "3"]):
            with self.subTest(args=args):
                none = harness.run(args=[*args, "-"], stdin=data)
                shrink = harness.run(args=[*args, "--edges", "shrink", "-"], stdin=data)
                self.assertEqual((none.status, shrink.status), (0, 0))
                full = none.stdout.split(b"\n")
                cut = shrink.stdout.split(b"\n")
                h = (len(cut) - len(full)) // 2
                self.assertGreater(len(full), 500)
                self.assertEqual(cut[1 + h:1 + h + len(full) - 2], full[1:-1])


class WindowWiderThanTheData(unittest.TestCase):
    # Under --edges shrink every centre's window is then the whole series: one fit serves
    # them all (linear time, bench/README.md), each estimate its exact value.
    X = [i * 0.7 + ((i * 37) % 11) / 20 for i in range(150)]
    Y = [math.sin(x / 9) * 50 + ((i * 53) % 17) / 3 for i, x in enumerate(X)]

    def test_each_centre_is_the_exact_fit_of_the_series(self):
        data = "".join(f"{x!r} {y!r}\n" for x, y in zip(self.X, self.Y)).encode()
        for window, order, deriv in ((400, 1, 1), (299, 2, 0), (1000, 3, 2), (300, 0, 0)):
            args = ["--format", "csv", "-w", str(window), "--order", str(order), "--derivative",
                    str(deriv), "--edges", "shrink", "--stderr", "-"]
            with self.subTest(args=args):
                r = harness.run(args=args, stdin=data)
                self.assertEqual((r.status, r.stderr), (0, b""))
                lines = r.stdout.decode().split("\n")[1:-1]
                self.assertEqual(len(lines), len(self.X))
                exact = exact_fit.derivative(self.X, self.Y, window=window, order=order,
                                             deriv=deriv, edges="shrink")
                for line, x, (value, tolerance, error) in zip(lines, self.X, exact):
                    got = [float(v) for v in line.split(",")]
                    self.assertEqual(got[0], x)
                    self.assertLessEqual(abs(fractions.Fraction(got[1]) - value),
                                         max(fractions.Fraction(tolerance), 1e-300), line)
                    self.assertAlmostEqual(got[2] / error, 1.0, delta=1e-9)
                # The same bytes whatever the threads and however the input is cut.
                for name, extra in (("dydx", ["--threads", "5"]),
                                    ("cli_chunk_program", ["61", "--threads", "3"])):
                    other = harness.run(args=[*extra, *args], stdin=data, name=name)
                    self.assertTrue(other.stdout == r.stdout, name)


if __name__ == "__main__":
    unittest.main()
