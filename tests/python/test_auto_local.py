"""A window per centre: derivative(..., window="auto-local") fits each point at the window
dydx.choose_windows gives it, the same bits as a fixed window's fit there (for every edge
rule, with standard errors); it chooses for each series (column, key, gap piece) from that
series' present points alone, on any number of threads; dask refuses it, as "auto"."""

import re
import unittest

import numpy as np

import dydx
import harness

rng = np.random.default_rng(41)


def bump_series(n, uneven=True):
    """A narrow bump on a flat line: windows narrow on the bump, wide away from it."""
    steps = rng.exponential(1.0, n) if uneven else np.ones(n)
    x = 1.7e9 + np.cumsum(steps)
    u = (x - x[0]) / (x[-1] - x[0])
    return x, np.exp(-((u - 0.5) / 0.02) ** 2) + 0.01 * rng.standard_normal(n)


def bits(a):
    return np.asarray(a, dtype=np.float64).tobytes()


class EachPointAtItsWindow(unittest.TestCase):
    X, Y = bump_series(6000)

    def test_as_the_fixed_windows_fit(self):
        windows = dydx.choose_windows(self.X, self.Y, order=2)
        rungs = np.unique(windows)
        self.assertGreaterEqual(rungs.size, 3)
        global_window = dydx.choose_window(self.X, self.Y, order=2)
        self.assertTrue(rungs.min() < global_window < rungs.max(), (rungs, global_window))
        for edges in ("none", "interp", "shrink"):
            with self.subTest(edges=edges):
                value, error = dydx.derivative(self.X, self.Y, window="auto-local", order=2,
                                               edges=edges, stderr=True)
                for w in rungs:
                    at = windows == w
                    v, e = dydx.derivative(self.X, self.Y, window=int(w), order=2, edges=edges,
                                           stderr=True)
                    self.assertEqual(bits(value[at]), bits(v[at]), w)
                    self.assertEqual(bits(error[at]), bits(e[at]), w)

    def test_threads(self):
        one = dydx.derivative(self.X, self.Y, window="auto-local", order=3, threads=1)
        for threads in (2, 5):
            self.assertEqual(bits(one), bits(dydx.derivative(
                self.X, self.Y, window="auto-local", order=3, threads=threads)), threads)
        self.assertEqual(dydx.choose_windows(self.X, self.Y, threads=1).tobytes(),
                         dydx.choose_windows(self.X, self.Y, threads=4).tobytes())


class EachSeriesAlone(unittest.TestCase):
    X, Y = bump_series(4000)

    def local(self, x, y, **keywords):
        return dydx.derivative(x, y, window="auto-local", order=2, edges="shrink", **keywords)

    def test_missing_points_left_out(self):
        y = self.Y.copy()
        missing = rng.random(y.size) < 0.1
        y[missing] = np.nan
        windows = dydx.choose_windows(self.X, y, order=2)
        self.assertTrue((windows[missing] == 0).all())
        kept = ~missing
        self.assertEqual(windows[kept].tobytes(),
                         dydx.choose_windows(self.X[kept], y[kept], order=2).tobytes())
        value = self.local(self.X, y)
        self.assertTrue(np.isnan(value[missing]).all())
        self.assertEqual(bits(value[kept]), bits(self.local(self.X[kept], y[kept])))

    def test_columns_keys_and_gaps(self):
        other = np.sin(np.linspace(0, 20, self.X.size)) + 0.1 * rng.standard_normal(self.X.size)
        both = self.local(self.X, np.column_stack([self.Y, other]))
        self.assertEqual(bits(both[:, 0]), bits(self.local(self.X, self.Y)))
        self.assertEqual(bits(both[:, 1]), bits(self.local(self.X, other)))
        # Two keys interleaved: each key's rows a series of its own.
        keys = np.arange(self.X.size) % 2
        keyed = self.local(self.X, self.Y, by=keys)
        for k in (0, 1):
            at = keys == k
            self.assertEqual(bits(keyed[at]), bits(self.local(self.X[at], self.Y[at])), k)
        # A gap cuts the series in two pieces, each fitted alone.
        x = self.X.copy()
        x[2500:] += 1e6
        pieces = self.local(x, self.Y, max_gap=1e5)
        self.assertEqual(bits(pieces[:2500]), bits(self.local(x[:2500], self.Y[:2500])))
        self.assertEqual(bits(pieces[2500:]), bits(self.local(x[2500:], self.Y[2500:])))


class SameAsTheCommandLine(unittest.TestCase):
    """`dydx -w auto-local` fits each series (column, key, gap piece) at the windows
    dydx.choose_windows gives its points: the bits of window="auto-local", on 1, 4 and 16
    threads, small reads (chunk edges anywhere) and standard input; the note names each
    series' global window and the range its centres take."""
    N = 6000
    KEYS = np.array(["a", "b"] * (N // 2), dtype=object)
    X = np.empty(N)
    X[0::2] = np.cumsum(rng.exponential(1.0, N // 2) + np.where(np.arange(N // 2) == N // 4,
                                                                 5000.0, 0.0))
    X[1::2] = X[0::2] + 0.5
    U = X / X.max()
    Y = np.column_stack([np.exp(-((U - 0.3) / 0.02) ** 2) + 0.01 * rng.standard_normal(N),
                         np.sin(6 * U) + 0.3 * rng.standard_normal(N),
                         np.tanh((U - 0.7) / 0.03) + 0.05 * rng.standard_normal(N)])
    Y[::7, 2] = np.nan
    FILES = {"in.dat": "".join(f"{a!r} {k} {b!r} {c!r} {d!r}\n" for a, k, b, c, d in zip(
        X.tolist(), KEYS, *Y.T.tolist())).encode()}
    ARGS = ["-w", "auto-local", "-g", "2", "-y", "3,4,5", "--max-gap", "1000", "--order", "2"]

    def run_cli(self, *args, stdin=b"", name="dydx"):
        r = harness.run(stdin, self.FILES, name=name, args=list(args))
        self.assertEqual(r.status, 0, r.stderr)
        return r

    def test_bits_and_note(self):
        for edges in ("none", "interp", "shrink"):
            with self.subTest(edges=edges):
                r = self.run_cli(*self.ARGS, "--edges", edges, "--stderr", "in.dat")
                python, error = dydx.derivative(self.X, self.Y, window="auto-local", order=2,
                                                by=self.KEYS, max_gap=1000.0, edges=edges,
                                                stderr=True)
                rows = [line.split("\t") for line in r.stdout.decode().splitlines()[1:]]
                at = {(k, x): i for i, (k, x) in enumerate(zip(self.KEYS, self.X.tolist()))}
                lines = [at[(row[0], float(row[1]))] for row in rows]
                cli = np.array([[float(v) if v else np.nan for v in row[2:]] for row in rows])
                both = np.empty((len(lines), 6))
                both[:, 0::2], both[:, 1::2] = python[lines], error[lines]
                self.assertEqual(cli.tobytes(), both.tobytes())
                # Every centre Python estimates has its line.
                self.assertEqual(len(lines), int((~np.isnan(python)).any(axis=1).sum()))
        note = re.findall(r"-w (\d+) for (col\d key [ab] from x [0-9.e+-]+) \(windows (\d+) "
                          r"to (\d+) along it\)", r.stderr.decode())
        # The note names 8 series, then counts them; a series whose centres all take the
        # one window has no range.
        self.assertEqual(len(re.findall(rb"-w \d+ for col", r.stderr)), 8)
        self.assertGreaterEqual(len(note), 3)
        self.assertIn(b"and more (12 series)", r.stderr)
        x = self.X[self.KEYS == "a"][:self.N // 4]
        y = self.Y[self.KEYS == "a"][:self.N // 4, 0]
        windows = dydx.choose_windows(x, y, order=2)
        self.assertEqual(note[0], (str(dydx.choose_window(x, y, order=2)),
                                   "col3 key a from x " + repr(x[0]),
                                   str(windows.min()), str(windows.max())))
        self.assertLess(windows.min(), windows.max())

    def test_threads_reads_and_standard_input(self):
        one = self.run_cli(*self.ARGS, "--threads", "1", "in.dat")
        data = self.FILES["in.dat"]
        for name, args, stdin in (("dydx", ["--threads", "4", "in.dat"], b""),
                                  ("dydx", ["--threads", "16"], data),
                                  ("cli_chunk_program", ["997", "--threads", "4"], data),
                                  ("cli_chunk_program", ["64", "--threads", "16", "in.dat"],
                                   b"")):
            with self.subTest(name=name, args=args):
                read = args[:1] if name == "cli_chunk_program" else []
                other = self.run_cli(*read, *self.ARGS, *args[len(read):], stdin=stdin,
                                     name=name)
                self.assertEqual(other.stdout, one.stdout)
                self.assertEqual(other.stderr.split(b": ", 2)[2], one.stderr.split(b": ", 2)[2])

    def test_columns_without_keys(self):
        # No key, no gap: the rings' path, each column at its own windows.
        x, y = self.X[self.KEYS == "a"][:2000], self.Y[self.KEYS == "a"][:2000]
        files = {"in.dat": "".join(f"{a!r} {b!r} {c!r}\n" for a, b, c in zip(
            x.tolist(), *y[:, :2].T.tolist())).encode()}
        r = harness.run(b"", files, args=["-w", "auto-local", "-y", "2,3", "--order", "2",
                                          "in.dat"])
        self.assertEqual(r.status, 0, r.stderr)
        python = dydx.derivative(x, y[:, :2], window="auto-local", order=2)
        rows = [line.split("\t") for line in r.stdout.decode().splitlines()[1:]]
        lines = [int(np.searchsorted(x, float(row[0]))) for row in rows]
        cli = np.array([[float(v) if v else np.nan for v in row[1:]] for row in rows])
        self.assertEqual(cli.tobytes(), python[lines].tobytes())


class Refused(unittest.TestCase):
    def test_dask_and_span(self):
        import dask.array as da
        import dydx.dask
        x, y = bump_series(200)
        with self.assertRaisesRegex(ValueError, "whole series"):
            dydx.dask.derivative(da.from_array(x, chunks=100), da.from_array(y, chunks=100),
                                 window="auto-local", order=2)
        with self.assertRaises((TypeError, ValueError)):
            dydx.derivative(x, y, span="auto-local", order=2)
        with self.assertRaises(ValueError):
            dydx.choose_windows(x, np.column_stack([y, y]))


if __name__ == "__main__":
    unittest.main()
