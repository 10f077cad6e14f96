"""The window chosen from the data: dydx.choose_window and choose_span choose what
`dydx -w auto` and `--span auto` choose, and the estimates are the same bits; the choice does
not depend on the threads or on how the command line's reading cuts the input into chunks;
window="auto" chooses for each series (each key) as choose_window does on its points, and the
command line fits each of several series (columns, keys, gap pieces) with its own window, as
Python does."""

import re
import unittest

import numpy as np

import dydx
import harness

rng = np.random.default_rng(31)


def series(n, uneven=True):
    steps = rng.exponential(1.0, n) if uneven else np.ones(n)
    x = 1.7e9 + np.cumsum(steps)
    u = (x - x[0]) / (x[-1] - x[0])
    return x, np.tanh((u - 0.5) / 0.1) + 0.05 * rng.standard_normal(n)


def data_file(x, y):
    return "".join(f"{a!r} {b!r}\n" for a, b in zip(x.tolist(), y.tolist())).encode()


def cli_values(stdout):
    rows = [line.split("\t") for line in stdout.decode().splitlines()[1:]]
    return np.array([float(r[1]) for r in rows])


def chosen_in(stderr, option):
    found = re.findall(re.escape(option) + r" ([0-9.e+-]+) for", stderr.decode())
    return found


class SameChoiceAsTheCommandLine(unittest.TestCase):
    # 20000 lines are about 600 KB: the command line reads them in several chunks.
    X, Y = series(20000)
    FILES = {"in.dat": data_file(X, Y)}

    def run_cli(self, *args, stdin=b""):
        r = harness.run(stdin, self.FILES, args=list(args))
        self.assertEqual(r.status, 0, r.stderr)
        return r

    def test_window_and_bytes(self):
        for order in (2, 3):
            with self.subTest(order=order):
                window = dydx.choose_window(self.X, self.Y, order=order)
                auto = self.run_cli("-w", "auto", "--order", str(order), "in.dat")
                self.assertEqual(chosen_in(auto.stderr, "-w"), [str(window)])
                fixed = self.run_cli("-w", str(window), "--order", str(order), "in.dat")
                self.assertEqual(auto.stdout, fixed.stdout)
                python = dydx.derivative(self.X, self.Y, window="auto", order=order)
                kept = python[~np.isnan(python)]
                self.assertEqual(kept.tobytes(), cli_values(auto.stdout).tobytes())

    def test_threads_and_standard_input(self):
        one = self.run_cli("-w", "auto", "--order", "2", "--threads", "1", "in.dat")
        for args, stdin in ((["--threads", "4", "in.dat"], b""), (["--threads", "3"], self.FILES["in.dat"])):
            with self.subTest(args=args):
                other = self.run_cli("-w", "auto", "--order", "2", *args, stdin=stdin)
                self.assertEqual(one.stdout, other.stdout)
                self.assertEqual(chosen_in(one.stderr, "-w"), chosen_in(other.stderr, "-w"))
        self.assertEqual(dydx.choose_window(self.X, self.Y, order=2, threads=1),
                         dydx.choose_window(self.X, self.Y, order=2, threads=4))

    def test_span(self):
        x = self.X - self.X[0]  # a span in plain numbers of x's units
        span = dydx.choose_span(x, self.Y, order=2)
        r = harness.run(b"", {"in.dat": data_file(x, self.Y)},
                        args=["--span", "auto", "--order", "2", "in.dat"])
        self.assertEqual(r.status, 0, r.stderr)
        self.assertEqual([float(s) for s in chosen_in(r.stderr, "--span")], [span])
        python = dydx.derivative(x, self.Y, span="auto", order=2)
        self.assertEqual(python[~np.isnan(python)].tobytes(), cli_values(r.stdout).tobytes())

    def test_quiet_silences_the_note(self):
        r = self.run_cli("-w", "auto", "-q", "in.dat")
        self.assertEqual(r.stderr, b"")


def gapped_x(n):
    """Uneven steps, one of them 5000 longer halfway: a gap for --max-gap 1000."""
    steps = rng.exponential(1.0, n)
    steps[n // 2] += 5000
    return np.cumsum(steps)


class SeveralSeriesAsTheCommandLine(unittest.TestCase):
    """Three y columns (the last with missing values), two keys and a gap: the command line
    fits each series with its own window, the same bytes as window="auto" and span="auto"."""
    N = 6000
    KEYS = np.array(["a", "b"] * (N // 2), dtype=object)
    X = np.empty(N)
    X[0::2] = gapped_x(N // 2)
    X[1::2] = 0.5 + gapped_x(N // 2)
    U = X / X.max()
    Y = np.column_stack([np.sin(6 * U) + 0.01 * rng.standard_normal(N),
                         np.sin(6 * U) + 0.3 * rng.standard_normal(N),
                         np.tanh((U - 0.2) / 0.03) + 0.05 * rng.standard_normal(N)])
    Y[::7, 2] = np.nan
    FILES = {"in.dat": "".join(f"{a!r} {k} {b!r} {c!r} {d!r}\n" for a, k, b, c, d in zip(
        X.tolist(), KEYS, *Y.T.tolist())).encode()}

    def compare(self, option, python):
        r = harness.run(b"", self.FILES, args=[option, "auto", "-g", "2", "-y", "3,4,5",
                                                "--max-gap", "1000", "--order", "2", "in.dat"])
        self.assertEqual(r.status, 0, r.stderr)
        self.assertGreater(len(set(chosen_in(r.stderr, option))), 2)
        rows = [line.split("\t") for line in r.stdout.decode().splitlines()[1:]]
        at = {(k, x): i for i, (k, x) in enumerate(zip(self.KEYS, self.X.tolist()))}
        lines = [at[(row[0], float(row[1]))] for row in rows]
        cli = np.array([[float(v) if v else np.nan for v in row[2:]] for row in rows])
        self.assertEqual(cli.tobytes(), python[lines].tobytes())

    def test_window(self):
        self.compare("-w", dydx.derivative(self.X, self.Y, window="auto", order=2,
                                           by=self.KEYS, max_gap=1000.0))

    def test_span(self):
        self.compare("--span", dydx.derivative(self.X, self.Y, span="auto", order=2,
                                               by=self.KEYS, max_gap=1000.0))


class AutoPerSeries(unittest.TestCase):
    def test_each_key_chooses_its_own(self):
        xa, ya = series(3000)
        xb, yb = series(1500, uneven=False)
        yb = 3 * yb
        x = np.concatenate([xa, xb])
        y = np.concatenate([ya, yb])
        keys = np.array(["a"] * len(xa) + ["b"] * len(xb), dtype=object)
        mixed = np.argsort(x, kind="stable")  # the keys interleaved, x rising in each
        got = dydx.derivative(x[mixed], y[mixed], window="auto", order=2, by=keys[mixed])
        for key, (kx, ky) in (("a", (xa, ya)), ("b", (xb, yb))):
            alone = dydx.derivative(kx, ky, window=dydx.choose_window(kx, ky, order=2),
                                    order=2)
            rows = keys[mixed] == key
            order = np.argsort(mixed[rows])
            self.assertEqual(got[rows][order].tobytes(), alone.tobytes())

    def test_time_x_span_is_a_time_difference(self):
        x, y = series(2000, uneven=False)
        stamps = (x * 1e9).astype("datetime64[ns]")
        span = dydx.choose_span(stamps, y, order=2)
        self.assertIsInstance(span, np.timedelta64)
        self.assertAlmostEqual(span / np.timedelta64(1, "s"), dydx.choose_span(x, y, order=2),
                               delta=1e-6)

    def test_dask_refuses_auto(self):
        import dask.array as da
        x, y = series(200)
        with self.assertRaisesRegex(ValueError, "choose_window"):
            import dydx.dask
            dydx.dask.derivative(x, da.from_array(y, chunks=50), window="auto")


if __name__ == "__main__":
    unittest.main()
