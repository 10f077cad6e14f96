"""Rows whose y columns keep different points: several y columns with missing values, each
column its own series with empty fields where it has no estimate; --max-gap pieces, each
fitted alone; -g keys, each a series of its own, with the order of their lines fixed by the
input alone. The numbers are the exact reference fit of each series' kept points."""

import math
import os
import random
import sys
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
                               ("5mins", b"'5mins': not a unit of time (ns, us, ms, s, min, h, d)")):
            r = harness.run(b"", None, args=["--max-gap", value])
            self.assertEqual((r.status, r.stderr.split(b";")[0]),
                             (2, b"dydx: --max-gap: " + problem), value)


def python_binding():
    """dydx.derivative, when the build beside the binary has the Python module (else None)."""
    folder = os.path.join(os.environ.get("DYDX_BUILD_DIR", ""), "python")
    if not os.path.isdir(os.path.join(folder, "dydx")):
        return None
    sys.path.insert(0, folder)
    try:
        import dydx
        return dydx.derivative
    except ImportError:
        return None


# Steps of 1 with runs of missing values: in "a" 3 rows (a step of 4 across them), in "b" one
# row (a step of 2, equal to the gap), in both at the end of "a"'s run; then a step of 5 in x.
HOLE_XS = [float(i + (5 if i > 40 else 0)) for i in range(60)]
HOLES = [{8, 9, 10, 30, 31, 32, 33}, {20, 33, 50}]
HOLE_ROWS = [(None, x, [None if i in HOLES[k] else [math.cos(i / 4) * 3 + i * i / 50,
                                                     rng.uniform(-1, 1)][k] for k in range(2)])
             for i, x in enumerate(HOLE_XS)]


class RunsOfMissingValues(unittest.TestCase):
    """--max-gap is measured on each column's own points: a run of a column's missing values
    is a gap of that column alone, on the rings (one y column) as on the rows."""

    TEXT = ref.text(HOLE_ROWS, ["t", "a", "b"], keyed=False)

    def test_the_hole_of_missing_values_splits_its_column(self):
        text = b"x a\n1 1\n2 2\n3 3\n4 NA\n5 NA\n6 NA\n7 7\n8 8\n9 9\n"
        for args, want in ((["-w", "2"], b"x,dydx\n2,1\n8,1\n"),
                           (["-w", "2", "-x", "1", "-y", "2"], b"x,dydx\n2,1\n8,1\n"),
                           (["-w", "2", "--edges", "shrink"],
                            b"x,dydx\n1,1\n2,1\n3,1\n7,1\n8,1\n9,1\n")):
            with self.subTest(args=args):
                r = run([*args, "--max-gap", "2", "--format", "csv"], text, "in.dat")
                self.assertEqual((r.status, r.stdout), (0, want))

    def test_each_column_against_the_reference_of_its_own_pieces(self):
        keyed = [("k%d" % (i % 2), x, ys) for i, (_, x, ys) in enumerate(HOLE_ROWS)]
        for fit in SETTINGS:
            for columns, rows, extra in (("2", [(k, x, ys[:1]) for k, x, ys in HOLE_ROWS], []),
                                         ("2,3", HOLE_ROWS, []),
                                         ("3,4", keyed, ["-g", "2", "-x", "1"])):
                with self.subTest(args=fit.args, columns=columns):
                    text = ref.text(rows, ["t", "k", "a", "b"] if extra else ["t", "a", "b"],
                                    keyed=bool(extra))
                    r = run([*fit.args, "--max-gap", "2", "-y", columns, "--format", "csv",
                             *extra], text)
                    self.assertEqual(r.status, 0, r.stderr)
                    ref.check(self, r.stdout, rows, fit, gap=2, keyed=bool(extra))

    def test_every_chunking_and_thread_count_the_same_bytes(self):
        for columns in ("2", "2,3"):
            args = [*SETTINGS[1].args, "--max-gap", "2", "-y", columns, "--format", "csv"]
            whole = chunked(1 << 20, "1", args, self.TEXT)
            self.assertEqual(whole.status, 0)
            for read_bytes, threads in ((3, "1"), (7, "16"), (61, "4")):
                with self.subTest(columns=columns, read_bytes=read_bytes, threads=threads):
                    r = chunked(read_bytes, threads, args, self.TEXT)
                    self.assertEqual((r.status, r.stdout), (0, whole.stdout))

    def test_the_same_numbers_as_the_python_binding(self):
        derivative = python_binding()
        if derivative is None:
            self.skipTest("no Python module in the build")
        import numpy as np
        x = np.array(HOLE_XS)
        y = np.array([[np.nan if v is None else v for v in ys] for _, _, ys in HOLE_ROWS])
        for window, edges in ((4, "none"), (6, "interp"), (3, "shrink")):
            with self.subTest(window=window, edges=edges):
                want = derivative(x, y, window=window, edges=edges, max_gap=2)
                r = run(["-w", str(window), "--edges", edges, "--max-gap", "2", "-y", "2,3",
                         "--format", "csv"], self.TEXT)
                got = {float(t): f for _, t, f in ref.parse(r.stdout, keyed=False)}
                for i, xi in enumerate(HOLE_XS):
                    fields = got.get(xi, ["", ""])
                    for k in range(2):
                        value = float(fields[k]) if fields[k] else math.nan
                        self.assertEqual(repr(value), repr(float(want[i, k])), (xi, k))


class ColumnsApartForLong(unittest.TestCase):
    """Without keys and gaps a row's line waits until every column has decided it: a column
    without points for a long stretch, or whose first point comes late, holds the lines back
    over many chunks, and they come in row order, none lost, whatever the chunks."""

    XS = [i * 0.5 for i in range(400)]
    MISSING = [set(range(40, 330)), {i for i in range(400) if i % 7 == 3} | set(range(100, 112)),
               set(range(150))]
    ROWS = [(None, x, [None if i in MISSING[k] else
                       [math.sin(i / 9) * 3, i * 0.01 + math.cos(i / 4), 50 + math.cos(i / 5)][k]
                       for k in range(3)]) for i, x in enumerate(XS)]
    TEXT = ref.text(ROWS, ["t", "a", "b", "c"], keyed=False)

    def test_each_column_against_the_reference_in_every_chunking(self):
        for fit in SETTINGS[:3]:
            args = [*fit.args, "-x", "t", "-y", "a,b,c", "--format", "csv"]
            whole = run(args, self.TEXT)
            self.assertEqual(whole.status, 0, whole.stderr)
            ref.check(self, whole.stdout, self.ROWS, fit)
            for read_bytes, threads in ((7, "16"), (97, "3"), (4096, "1")):
                with self.subTest(args=fit.args, read_bytes=read_bytes, threads=threads):
                    r = chunked(read_bytes, threads, args, self.TEXT)
                    self.assertEqual((r.status, r.stdout), (0, whole.stdout))


class KeysOfFewPoints(unittest.TestCase):
    """A key's first point waits without rings until its second: keys of one point, of two
    with the first missing in one column, and a long key among them, each its own series."""

    def test_each_key_against_the_reference_of_its_rows(self):
        rows = []
        for i in range(40):
            rows.append(("once%d" % i, float(i), [i * 0.5, None if i % 3 == 0 else -i * 1.0]))
            rows.append(("long", float(i), [math.sin(i / 3), math.cos(i / 4)]))
            if i % 4 == 1:
                rows.append(("twice%d" % i, float(i), [None, 2.0 * i]))
                rows.append(("twice%d" % i, i + 0.5, [1.0, 3.0]))
        text = ref.text(rows, ["t", "k", "a", "b"], keyed=True)
        for fit in (ref.Fit(window=2, order=0, deriv=0, edges="shrink"),
                    ref.Fit(window=2, edges="shrink", errors=True), SETTINGS[1]):
            with self.subTest(args=fit.args):
                r = run([*fit.args, "-g", "2", "-x", "1", "-y", "3,4", "--format", "csv"], text)
                self.assertEqual(r.status, 0, r.stderr)
                ref.check(self, r.stdout, rows, fit, keyed=True)


# Three keys interleaved unevenly, a quoted key with a comma and a quote, a row without a key;
# two y columns with missing values, x rising within each key with a gap in "north".
KEYS = ["north", 'east, "E"', "west"]
KEY_ROWS = []
for i in range(150):
    key = KEYS[0 if i % 5 < 2 else 1 if i % 5 < 4 else 2]
    x = i + (40 if key == KEYS[0] and i > 70 else 0) + rng.uniform(-0.2, 0.2)
    KEY_ROWS.append((key, x, [None if i % 11 == 3 else math.sin(i / 9) * 5 + i,
                              None if i % 13 == 5 else rng.uniform(-2, 2)]))


class Groups(unittest.TestCase):
    TEXT = ref.text(KEY_ROWS, ["t", "site", "a", "b"], keyed=True)

    def test_each_key_against_the_reference_of_its_rows(self):
        for fit in SETTINGS:
            for gap in (None, 10):
                extra = ["--max-gap", str(gap)] if gap else []
                with self.subTest(args=fit.args, gap=gap):
                    r = run([*fit.args, *extra, "-x", "t", "-g", "site", "-y", "a,b"], self.TEXT)
                    self.assertEqual((r.status, r.stderr),
                                     (0, b"dydx: in.csv: left out %d missing y values\n" %
                                      sum(y is None for _, _, ys in KEY_ROWS for y in ys)))
                    self.assertTrue(r.stdout.startswith(b"site,x,d%d_a," % fit.deriv))
                    ref.check(self, r.stdout, KEY_ROWS, fit, gap=gap, keyed=True)

    def test_the_order_of_the_lines(self):
        # A line comes right after the row that completes its window, lines completed
        # together (at the end) in the order of their keys' first appearance.
        text = (b"x,k,y\n1,a,1\n2,b,1\n3,a,2\n4,a,4\n5,b,3\n6,c,5\n7,b,9\n8,c,6\n"
                b"9,a,8\n10,c,8\n")
        order = [("a", "1"), ("a", "3"), ("b", "2"), ("b", "5"), ("a", "4"), ("c", "6"),
                 ("c", "8"), ("a", "9"), ("b", "7"), ("c", "10")]
        r = run(["-w", "2", "--edges", "interp", "-g", "k", "-y", "y"], text)
        self.assertEqual([tuple(line.split(",")[:2]) for line in
                          r.stdout.decode().splitlines()[1:]], order)
        r = run(["-w", "2", "-g", "2", "-y", "3"], text)
        self.assertEqual([tuple(line.split(",")[:2]) for line in
                          r.stdout.decode().splitlines()],
                         [("k", "x"), ("a", "3"), ("b", "5"), ("a", "4"), ("c", "8")])
        rows = [(k, float(x), [float(y)]) for x, k, y in
                (line.split(",") for line in text.decode().splitlines()[1:])]
        ref.check(self, r.stdout, rows, ref.Fit(window=2), keyed=True)

    def test_every_chunking_and_thread_count_the_same_bytes(self):
        for fit in (SETTINGS[1], SETTINGS[3]):
            args = [*fit.args, "--max-gap", "10", "-x", "t", "-g", "site", "-y", "a,b"]
            whole = chunked(1 << 20, "1", args, self.TEXT)
            self.assertEqual(whole.status, 0)
            for read_bytes in (3, 50, 1000):
                for threads in ("1", "16"):
                    with self.subTest(args=args, read_bytes=read_bytes, threads=threads):
                        r = chunked(read_bytes, threads, args, self.TEXT)
                        self.assertEqual((r.status, r.stdout), (0, whole.stdout))

    def test_keys_as_written(self):
        text = (b'k;x;y\n"a;b";1;1\n"q""t";1;1\nx y;1;1\n"a;b";2;2\n"q""t";2;3\nx y;2;5\n'
                b';3;1\n"a;b";3;4\n"q""t";3;5\nx y;3;9\n')
        r = run(["-w", "2", "-x", "x", "-g", "k", "-y", "y"], text)
        self.assertEqual((r.status, r.stderr),
                         (0, b"dydx: in.csv: left out 1 line with a missing key\n"))
        self.assertEqual(r.stdout, b'k;x;dydx\n"a;b";2;1.5\n"q""t";2;2\nx y;2;4\n')
        r = run(["-w", "2", "-x", "x", "-g", "k", "-y", "y", "--format", "fields"], text)
        self.assertEqual([line[:8] for line in r.stdout.splitlines()],
                         [b'a;b    2', b'"q""t"  ', b'"x y"   '])
        r = run(["-w", "2", "-x", "2", "-g", "1", "-y", "3", "--format", "tsv"],
                text.split(b"\n", 1)[1])  # no header: the key column is "group"
        self.assertEqual(r.stdout.splitlines()[0], b"group\tx\tdydx")

    def test_x_that_goes_back_within_a_key(self):
        text = b"x,k,y\n1,a,1\n2,b,1\n3,a,2\n1.5,b,3\n4,a,4\n"
        r = harness.run(b"", {"in.csv": text}, args=["-g", "k", "-y", "3", "-o", "out.csv", "in.csv"])
        self.assertEqual((r.status, r.stderr), (59, b"dydx: in.csv:5:1: x goes back, below "
                                                    b"the x of the point before (2)\n"))
        self.assertEqual(sorted(r.files), ["in.csv"])
        r = run(["-g", "k", "-y", "3"], text.replace(b"1.5,b", b"2,b"))  # equal x within a key are fine
        self.assertEqual(r.status, 0)

    def test_refused_key_columns(self):
        text = b"x,k,y\n1,a,1\n"
        rows = [
            (["-g", "kk"], b"dydx: in.csv:1: no column 'kk' in the header; its columns are "
                           b"'x', 'k', 'y'\n"),
            (["-g", "x"], b"dydx: -g: the key column cannot be the x column; usage: dydx "
                          b"[OPTIONS] [INPUT] (dydx --help lists them)\n"),
            (["-y", "2,3", "-g", "2"], b"dydx: -g: the key column cannot be a y column; usage: "
                                       b"dydx [OPTIONS] [INPUT] (dydx --help lists them)\n"),
            (["-g", "1"], b"dydx: in.csv:1: -g: column 1 is x; the key column must be another\n"),
            (["-g", "3"], b"dydx: in.csv:1: -g: column 3 is a y column; the key column must be "
                          b"another\n"),
            (["-g", "y"], b"dydx: -g: the key column cannot be a y column; usage: dydx "
                          b"[OPTIONS] [INPUT] (dydx --help lists them)\n"),
            (["-g", "2,3"], b"dydx: -g: '2,3' is not one column; usage: dydx [OPTIONS] "
                            b"[INPUT] (dydx --help lists them)\n"),
        ]
        for args, message in rows:
            r = run(["-x", "x", "-y", "y", *args], text)
            self.assertEqual((r.status, r.stderr), (2, message), args)


if __name__ == "__main__":
    unittest.main()
