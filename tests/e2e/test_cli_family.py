"""The fit family on the command line: --order, --derivative, --span, --edges shrink, --stderr
and several y columns, each estimate against exact rational least squares on the window's
doubles (the reference of test_fit_accuracy), the header's names, several columns against one
run per column, every thread count the same bytes, and the refusals with status 2."""

import fractions
import math
import random
import unittest

import harness
import exact_fit as accuracy

rng = random.Random(23)
N = 90
# Epoch seconds with jitter, and three series: a curve, y far from zero, a noisy one.
XS = [1.7e9 + i + rng.uniform(-0.2, 0.2) for i in range(N)]
YS = [[20 + 0.5 * i + 3 * math.sin(i / 9) for i in range(N)],
      [101325 + math.sin(i / 7) for i in range(N)],
      [math.cos(i / 11) + rng.uniform(-1e-3, 1e-3) for i in range(N)]]
DATA = ("t,temp,pressure,flow\n" + "".join(
    f"{x!r},{a!r},{b!r},{c!r}\n" for x, a, b, c in zip(XS, *YS))).encode()

# (options, order, derivative, window kind, size as the reference takes it, edges)
SETTINGS = [
    (["--order", "2", "--derivative", "2", "-w", "10"], 2, 2, "window", 5, "none"),
    (["--order", "3", "--derivative", "0", "-w", "20", "--edges", "shrink"], 3, 0, "window", 10,
     "shrink"),
    (["--order", "2", "--span", "12.5", "--edges", "interp"], 2, 1, "span", 12.5, "interp"),
    (["--order", "4", "--derivative", "3", "--span", "30", "--edges", "shrink"], 4, 3, "span",
     30.0, "shrink"),
    (["--order", "1", "--derivative", "0", "--span", "7"], 1, 0, "span", 7.0, "none"),
    (["-w", "6", "--edges", "interp"], 1, 1, "window", 3, "interp"),  # today's slopes
]


def run(args, stdin=b"", data=DATA):
    return harness.run(stdin, {"in.csv": data}, args=[*args, "in.csv"])


def rows_of(stdout):
    """The header's names and the numbers of each line."""
    lines = stdout.decode().splitlines()
    return lines[0].split(","), [[float(v) for v in line.split(",")] for line in lines[1:]]


class Accuracy(unittest.TestCase):
    def test_estimates_and_errors_against_exact_least_squares(self):
        for args, order, derivative, kind, size, edges in SETTINGS:
            for column, ys in zip(("temp", "pressure", "flow"), YS):
                r = run([*args, "--stderr", "-x", "t", "-y", column])
                self.assertEqual((r.status, r.stderr), (0, b""), args)
                names, rows = rows_of(r.stdout)
                entries = accuracy.windows(XS, kind, size, edges)
                self.assertEqual(len(rows), len(entries), args)
                for (i, lo, hi, anchor), (x, value, error) in zip(entries, rows):
                    with self.subTest(args=args, column=column, centre=i):
                        self.assertEqual(x, XS[i])
                        ref = accuracy.exact(XS, ys, lo, hi, anchor, i, order, derivative)
                        if ref is None:
                            self.assertTrue(math.isnan(value))
                            continue
                        estimate, bound, exact_error = ref
                        miss = abs(fractions.Fraction(value) - estimate)
                        self.assertLessEqual(miss, bound * fractions.Fraction(1e-11))
                        if exact_error is None:
                            self.assertTrue(math.isnan(error))
                        else:
                            self.assertLessEqual(abs(error - exact_error), 1e-6 * exact_error)


class Columns(unittest.TestCase):
    def test_header_names(self):
        rows = [
            (["-y", "temp"], "x,dydx"),
            (["-y", "temp", "--stderr"], "x,dydx,se_dydx"),
            (["-y", "temp,flow"], "x,d1_temp,d1_flow"),
            # Columns by number are named after the header too.
            (["-y", "2-3", "--order", "2", "--derivative", "2"], "x,d2_temp,d2_pressure"),
            (["-y", "4,temp", "--stderr"], "x,d1_flow,se_d1_flow,d1_temp,se_d1_temp"),
            (["-y", "flow", "--order", "2", "--derivative", "0", "--stderr"],
             "x,d0_flow,se_d0_flow"),
        ]
        for args, header in rows:
            r = run(["-x", "t", *args])
            self.assertEqual((r.status, r.stderr), (0, b""), args)
            self.assertEqual(r.stdout.decode().splitlines()[0], header, args)

    def test_several_columns_are_one_run_per_column(self):
        for args, *_ in SETTINGS:
            for extra in ([], ["--stderr"]):
                many = run([*args, *extra, "-y", "temp,pressure,flow", "--format", "tsv"])
                self.assertEqual((many.status, many.stderr), (0, b""))
                lines = [line.split(b"\t") for line in many.stdout.splitlines()[1:]]
                width = 2 if extra else 1
                for k, column in enumerate(("temp", "pressure", "flow")):
                    one = run([*args, *extra, "-y", column, "--format", "tsv"])
                    alone = [line.split(b"\t") for line in one.stdout.splitlines()[1:]]
                    self.assertEqual(
                        [[line[0], *line[1 + k * width:1 + (k + 1) * width]] for line in lines],
                        alone, (args, extra, column))

    def test_every_thread_count_the_same_bytes(self):
        for args, *_ in SETTINGS:
            for fmt in ("csv", "fields"):
                full = [*args, "--stderr", "-y", "2-4", "--format", fmt]
                one = run(["--threads", "1", *full])
                self.assertEqual((one.status, one.stderr), (0, b""))
                for threads in ("3", "16"):
                    self.assertEqual(run(["--threads", threads, *full]).stdout, one.stdout,
                                     (full, threads))


class Help(unittest.TestCase):
    def test_the_family_in_80_columns(self):
        r = harness.run(args=["--help"])
        self.assertEqual((r.status, r.stderr), (0, b""))
        for option in (b"--order", b"--derivative", b"--span", b"--stderr", b"shrink"):
            self.assertIn(option, r.stdout)
        for line in r.stdout.decode().splitlines():
            self.assertLessEqual(len(line), 80, line)


class Refusals(unittest.TestCase):
    def test_status_2_and_one_line(self):
        tail = b"; usage: dydx [OPTIONS] [INPUT] (dydx --help lists them)\n"
        rows = [
            (["--order", "11"], b"the order must be 0 to 10"),
            (["--order", "-1"], b"the order must be 0 to 10"),
            (["--order", "3", "--derivative", "4"], b"the derivative must not exceed the order"),
            (["-w", "4", "--span", "10"], b"a window and a span exclude each other"),
            (["--span", "0"], b"a span must be a positive finite number"),
            (["--span=-2"], b"a span must be a positive finite number"),
            (["--span", "inf"], b"a span must be a positive finite number"),
            (["--span", "nan"], b"a span must be a positive finite number"),
            (["--span", "ten"], b"--span: 'ten' is not a number or a duration"),
            (["--edges", "mirror"], b"--edges: 'mirror' is not none, interp or shrink"),
            (["-y", "temp,,flow"], b"-y: 'temp,,flow': '' is no column"),
        ]
        for args, line in rows:
            r = run(args)
            self.assertEqual((r.status, r.stdout, r.stderr), (2, b"", b"dydx: " + line + tail),
                             args)

    def test_unknown_column_among_several(self):
        r = run(["-x", "t", "-y", "temp,wind"])
        self.assertEqual(r.status, 2)
        self.assertTrue(r.stderr.startswith(b"dydx: in.csv:1: no column 'wind' in the header"))

    def test_a_span_needs_x_in_order(self):
        text = b"# x goes back on line 5\n1 1\n2 4\n\n1.5 9\n3 16\n"
        r = run(["--span", "0.5", "--edges", "shrink", "--format", "csv"], data=text)
        self.assertEqual((r.status, r.stderr),
                         (59, b"dydx: in.csv:5:1: x goes back, below the x of the point before (2)\n"))
        self.assertEqual(r.stdout.splitlines()[0], b"x,dydx")
        # Before a bad line further on: the x that goes back is the first fault.
        r = run(["--span", "1"], data=b"1 1\n0 2\n3 x\n")
        self.assertEqual((r.status, r.stderr),
                         (59, b"dydx: in.csv:2:1: x goes back, below the x of the point before (1)\n"))
        # NaN is a missing x: its line is left out, not a fault of the order.
        r = run(["--span", "1"], data=b"1 1\nnan 2\n")
        self.assertEqual((r.status, r.stderr),
                         (0, b"dydx: in.csv: no output line: no window of x span 1 fits in its 1 "
                             b"point; left out 1 line with a missing x\n"))
        # A window of points needs x in order too.
        self.assertEqual(run(["-w", "2"], data=text).status, 59)


if __name__ == "__main__":
    unittest.main()
