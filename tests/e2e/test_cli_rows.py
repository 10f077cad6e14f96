"""Rows whose y columns keep different points: several y columns with missing values, each
column its own series with empty fields where it has no estimate; --max-gap pieces, each
fitted alone; -g keys, each a series of its own, with the order of their lines fixed by the
input alone. The numbers are the exact reference fit of each series' kept points."""

import math
import random
import unittest

import harness
import row_reference as ref

rng = random.Random(7)
N = 60
XS = [100 + i + rng.uniform(-0.3, 0.3) for i in range(N)]
# Three columns, each with its own missing rows (one row misses all three).
MISSING = [{3, 4, 17, 30, 31, 32, 59}, {0, 1, 9, 17, 40}, {17, 25, 26, 27, 28, 29}]
ROWS = [(None, x, [None if i in MISSING[k] else
                   [math.sin(i / 6) * 4 + i, 50 + math.cos(i / 5), rng.uniform(-1, 1)][k]
                   for k in range(3)]) for i, x in enumerate(XS)]
SETTINGS = [
    ref.Fit(window=4),
    ref.Fit(window=6, edges="interp", errors=True),
    ref.Fit(window=8, order=2, deriv=2, edges="shrink", errors=True),
    ref.Fit(span=5.5, order=2, edges="interp"),
    ref.Fit(span=3.0, order=1, deriv=0),
]


def run(args, data, name="in.csv"):
    return harness.run(b"", {name: data}, args=[*args, name])


def chunked(read_bytes, threads, args, data):
    return harness.run(b"", {"in.csv": data}, name="cli_chunk_program",
                       args=[str(read_bytes), "-q", "--threads", threads, *args, "in.csv"])


class SeveralYWithMissingValues(unittest.TestCase):
    TEXT = ref.text(ROWS, ["t", "a", "b", "c"], keyed=False)

    def test_each_column_against_the_reference_of_its_kept_points(self):
        for fit in SETTINGS:
            with self.subTest(args=fit.args):
                r = run([*fit.args, "-x", "t", "-y", "a,b,c", "--format", "csv"], self.TEXT)
                self.assertEqual((r.status, r.stderr),
                                 (0, b"dydx: in.csv: left out 18 missing y values\n"))
                names = [f"{se}d{fit.deriv}_{c}" for c in "abc"
                         for se in (["", "se_"] if fit.errors else [""])]
                self.assertEqual(r.stdout.decode().splitlines()[0], ",".join(["x", *names]))
                ref.check(self, r.stdout, ROWS, fit)

    def test_empty_fields_and_nan_fields(self):
        text = b"x,a,b\n1,1,10\n2,4,\n3,9,30\n4,16,40\n5,,50\n6,36,60\n"
        r = run(["-w", "2", "-y", "a,b"], text)
        self.assertEqual(r.stdout, b"x,d1_a,d1_b\n2,4,\n3,6,9.999999999999998\n"
                         b"4,9.142857142857142,10\n5,,10\n")
        r = run(["-w", "2", "-y", "a,b", "--stderr", "--format", "tsv"], text)
        self.assertEqual(r.stdout.splitlines()[1], b"2\t4\t0.5773502691896265\t\t")
        # In the fields format an empty field is NaN, as a window without a fit writes it.
        nan = run(["-w", "2", "--format", "fields"], b"1 1\n1 2\n1 3\n").stdout[24:48]
        self.assertEqual(nan.strip(), b"NaN")
        r = run(["-w", "2", "-y", "a,b", "--format", "fields"], text)
        self.assertEqual(r.stdout.splitlines()[0],
                         b"   2.00000000000000        4.00000000000000     " + nan)

    def test_the_first_missing_value_in_a_later_chunk(self):
        # The columns share their points up to row 30; every read size and thread count
        # gives the bytes of one read.
        rows = [(None, x, [ys[0], ys[1] if i < 30 or i % 3 else None]) for i, (_, x, ys) in
                enumerate(ROWS) if ys[0] is not None and ys[1] is not None]
        text = ref.text(rows, ["t", "a", "b"], keyed=False)
        for fit in SETTINGS:
            args = [*fit.args, "-y", "2,3", "--format", "csv"]
            whole = chunked(1 << 20, "1", args, text)
            self.assertEqual(whole.status, 0)
            ref.check(self, whole.stdout, rows, fit)
            for read_bytes in (7, 100, 700):
                for threads in ("1", "5"):
                    with self.subTest(args=args, read_bytes=read_bytes, threads=threads):
                        r = chunked(read_bytes, threads, args, text)
                        self.assertEqual((r.status, r.stdout), (0, whole.stdout))

    def test_missing_error_and_one_column_stay(self):
        text = b"x,a,b\n1,1,10\n2,4,\n3,9,30\n"
        r = harness.run(b"", {"in.csv": text},
                        args=["--missing", "error", "-y", "a,b", "-o", "out.csv", "in.csv"])
        self.assertEqual((r.status, r.stderr), (
            59, b"dydx: in.csv:3:3: a missing value ('') with --missing error\n"))
        self.assertEqual(sorted(r.files), ["in.csv"])
        one = run(["-y", "a"], text)
        self.assertEqual(one.stdout, b"x,dydx\n2,4\n")


# x with gaps of 5 and 2.5 after rows 14 and 33 (steps of about 1 elsewhere), a piece of two
# rows (34, 35) too short for a window, then another gap.
GAP_XS = [i + (5 if i > 14 else 0) + (2.5 if i > 33 else 0) + (9 if i > 35 else 0) +
          rng.uniform(-0.2, 0.2) for i in range(N)]
GAP_ROWS = [(None, x, [ys[0], ys[1]]) for x, (_, _, ys) in zip(GAP_XS, ROWS)]


class MaxGap(unittest.TestCase):
    TEXT = ref.text(GAP_ROWS, ["t", "a", "b"], keyed=False)

    def test_each_piece_against_the_reference_of_that_piece_alone(self):
        for fit in SETTINGS:
            for columns, rows in (("2,3", GAP_ROWS),
                                  ("2", [(k, x, ys[:1]) for k, x, ys in GAP_ROWS])):
                with self.subTest(args=fit.args, columns=columns):
                    r = run([*fit.args, "--max-gap", "2", "-y", columns, "--format", "csv"],
                            self.TEXT)
                    self.assertEqual(r.status, 0, r.stderr)
                    ref.check(self, r.stdout, rows, fit, gap=2)

    def test_a_piece_too_short_for_a_window_has_no_line(self):
        text = b"1 1\n2 2\n3 4\n10 5\n11 6\n20 1\n21 3\n22 9\n"
        r = run(["-w", "2", "--max-gap", "2", "--format", "csv"], text, "in.dat")
        self.assertEqual((r.status, r.stdout), (0, b"x,dydx\n2,1.5\n21,4\n"))

    def test_a_gap_equal_to_the_step_splits_nothing(self):
        text = b"".join(b"%d %r\n" % (i, math.sin(i)) for i in range(30))
        for args in (["-w", "4"], ["--span", "6", "--edges", "interp"]):
            plain = run(args, text, "in.dat")
            self.assertEqual(run([*args, "--max-gap", "1"], text, "in.dat").stdout,
                             plain.stdout)
            self.assertNotEqual(run([*args, "--max-gap", "0.99"], text, "in.dat").stdout,
                                plain.stdout)

    def test_every_chunking_the_same_bytes(self):
        fit = SETTINGS[1]
        args = [*fit.args, "--max-gap", "2", "-y", "2,3", "--format", "csv"]
        whole = chunked(1 << 20, "1", args, self.TEXT)
        self.assertEqual(whole.status, 0)
        for read_bytes in (5, 64, 333):
            for threads in ("1", "16"):
                with self.subTest(read_bytes=read_bytes, threads=threads):
                    r = chunked(read_bytes, threads, args, self.TEXT)
                    self.assertEqual((r.status, r.stdout), (0, whole.stdout))

    def test_x_that_goes_back_and_bad_gaps(self):
        r = harness.run(b"", {"in.dat": b"1 1\n2 2\n3 3\n2.5 4\n"},
                        args=["--max-gap", "5", "-o", "out.csv", "in.dat"])
        self.assertEqual((r.status, r.stderr), (59, b"dydx: in.dat:4:1: x goes back, below "
                                                    b"the x of the point before (3)\n"))
        self.assertEqual(sorted(r.files), ["in.dat"])
        for value, problem in (("0", b"'0' is not above 0"), ("-1", b"'-1' is not above 0"),
                               ("nan", b"'nan' is not above 0"),
                               ("5min", b"'5min' is not a number")):
            r = harness.run(b"", None, args=["--max-gap", value])
            self.assertEqual((r.status, r.stderr.split(b";")[0]),
                             (2, b"dydx: --max-gap: " + problem), value)


if __name__ == "__main__":
    unittest.main()
