"""The command line reads the data people have: missing values left out (or refused with
--missing error), byte-order marks, the header rule, lone CR line ends, quoted fields,
--delimiter, --decimal-comma, ISO 8601 time stamps as x, and the longest line. The numbers
are the reference fit of the points that are kept."""

import calendar
import math
import unittest

import cli_reference
import harness

POINTS = [(float(i), math.sin(i / 3) * 10 + i) for i in range(12)]


def csv_of(points, sep=","):
    return b"".join(f"{x!r}{sep}{y!r}\n".encode() for x, y in points)


def run(args, data, stdin=False):
    if stdin:
        return harness.run(data, None, args=args)
    return harness.run(b"", {"in.csv": data}, args=[*args, "in.csv"])


class Missing(unittest.TestCase):
    # Lines 3, 6 and 9 of the file (points 1, 4, 7) lose a value each way.
    TEXT = (b"x,y\n0.0,0.0\n1.0,NA\n2.0,5.0\n3.0,\nN/A,7.0\n5.0,8.5\nnull,1\n7.0,3.25\n"
            b"8.0,None\n9.0,2.0\n10.0,nan\n11.0,1.0\n")
    KEPT = [(0.0, 0.0), (2.0, 5.0), (5.0, 8.5), (7.0, 3.25), (9.0, 2.0), (11.0, 1.0)]

    def test_skip_is_the_default(self):
        expected = cli_reference.lines(self.KEPT, 2, "csv")
        r = run(["-w", "2"], self.TEXT)
        self.assertEqual((r.status, r.stdout), (0, expected))
        self.assertEqual(r.stderr, b"dydx: in.csv: left out 2 lines with a missing x and "
                                   b"4 missing y values\n")
        r = run(["-q", "-w", "2", "--missing", "skip"], self.TEXT)
        self.assertEqual((r.status, r.stdout, r.stderr), (0, expected, b""))

    def test_error_names_the_field(self):
        rows = [
            (self.TEXT, b"dydx: in.csv:3:2: a missing value ('NA') with --missing error\n"),
            (b"1,2\n,3\n", b"dydx: in.csv:2:1: a missing value ('') with --missing error\n"),
            (b"2026-12-18T10:00:00Z,1\nNULL,2\n",
             b"dydx: in.csv:2:1: a missing value ('NULL') with --missing error\n"),
        ]
        for text, message in rows:
            with self.subTest(message=message):
                r = run(["--missing", "error"], text)
                self.assertEqual((r.status, r.stderr), (59, message))
                r = harness.run(b"", {"in.csv": text},
                                args=["--missing=error", "-o", "out.csv", "in.csv"])
                self.assertEqual((r.status, r.stderr, r.stdout), (59, message, b""))
                self.assertEqual(sorted(r.files), ["in.csv"])

    def test_words_in_any_case(self):
        # Each word once as a y and once as an x, between the points that are kept; a quoted
        # word is the word, and blanks around a field are no part of it.
        words = ["na", "N/a", "n/A", "NAN", "+nan", "NULL", "Null", "nONE", '"NA"', '""',
                 " none ", "\t"]
        self.assertEqual(len(words), len(POINTS))
        lines = [f"{x!r},{y!r}\n{x + 0.5!r},{w}\n{w},{y!r}\n" for (x, y), w in zip(POINTS, words)]
        r = run(["-w", "2"], b"x,y\n" + "".join(lines).encode())
        self.assertEqual((r.status, r.stdout), (0, cli_reference.lines(POINTS, 2, "csv")))
        self.assertEqual(r.stderr, b"dydx: in.csv: left out 12 lines with a missing x and "
                                   b"12 missing y values\n")

    def test_near_missing_words(self):
        for word in ["nul", "N / A", "NA.", "nana", "Nonee", "-NA", '"N"A', '" NA "', "#NA"]:
            with self.subTest(word=word):
                r = run([], f"1,2\n2,{word}\n3,4\n".encode())
                shown = word[1:-1] if word == '" NA "' else word
                self.assertEqual((r.status, r.stderr),
                                 (59, f"dydx: in.csv:2:2: '{shown}' is not a number\n".encode()))

    def test_neither_number_nor_missing(self):
        r = run([], b"1,2\n2,12abc\n")
        self.assertEqual((r.status, r.stderr), (59, b"dydx: in.csv:2:2: '12abc' is not a number\n"))
        r = run(["--missing", "maybe"], b"1 2\n")
        self.assertEqual(r.status, 2)
        self.assertIn(b"--missing: 'maybe' is not skip or error", r.stderr)


class FirstLine(unittest.TestCase):
    def test_byte_order_mark(self):
        expected = cli_reference.lines(POINTS, 2, "csv")
        mark = b"\xef\xbb\xbf"
        for name, text, args in (
            ("header by name", mark + b"time,v\n" + csv_of(POINTS), ["-x", "time", "-y", "v"]),
            ("no header: the first point kept", mark + csv_of(POINTS), []),
        ):
            with self.subTest(name):
                r = run(args, text)
                self.assertEqual((r.status, r.stderr, r.stdout), (0, b"", expected))
        r = run([], b"\xff\xfe1\x00 \x002\x00\n\x00")
        self.assertEqual((r.status, r.stderr), (59, b"dydx: in.csv:1: the text is UTF-16 (it "
                                                    b"starts with its byte-order mark); dydx "
                                                    b"reads UTF-8\n"))

    def test_header_only_without_values(self):
        rows = [
            (b"1 2x\n3 4\n", 59, b"dydx: in.csv:1:2: '2x' is not a number\n"),
            (b"1,NA\n2,4\n", 0, b"dydx: in.csv: no output line: its 1 point is fewer than "
                                b"the 3 of a window; left out 1 missing y value\n"),
        ]
        for text, status, message in rows:
            with self.subTest(text=text):
                r = run([], text)
                self.assertEqual((r.status, r.stderr), (status, message))

    def test_line_ends_and_quotes(self):
        expected = cli_reference.lines(POINTS, 4, "csv")
        lf = b"t,v\n" + csv_of(POINTS)
        quoted = b'"time","temp, C","note"\n' + b"".join(
            f'"{x!r}","{y!r}","a ""quoted"", line,\nend"\n'.encode() for x, y in POINTS)
        rows = [
            ("lone CR", lf.replace(b"\n", b"\r"), ["-w", "4"]),
            ("CR LF", lf.replace(b"\n", b"\r\n"), ["-w", "4"]),
            ("quoted", quoted, ["-w", "4", "-x", "time", "-y", '"temp, C"']),
            # A -y that is exactly one name of the header names that column, comma and all.
            ("one name", quoted, ["-w", "4", "-x", "time", "-y", "temp, C"]),
        ]
        for name, text, args in rows:
            with self.subTest(name):
                r = run(args, text)
                self.assertEqual((r.status, r.stderr, r.stdout), (0, b"", expected))
        # A name is written back quoted where the output's separator or a quote needs it.
        named = b'x,"temp, C","say ""hi"""\n' + csv_of([(x, y) for x, y in POINTS], ",")
        named = named.replace(b"\n", b",1\n").replace(b"hi\"\"\",1", b"hi\"\"\"")
        for fmt, head in (("csv", b'x,"d1_temp, C","d1_say ""hi"""'),
                          ("tsv", b'x\td1_temp, C\t"d1_say ""hi"""')):
            with self.subTest(fmt=fmt):
                r = run(["--order", "2", "-y", '"temp, C","say ""hi"""', "--format", fmt], named)
                self.assertEqual((r.status, r.stdout.splitlines()[0]), (0, head))
        # A line end inside quotes counts in the line numbers.
        r = run([], b'1,2,"a\nb"\n3,x\n')
        self.assertEqual(r.stderr, b"dydx: in.csv:3:2: 'x' is not a number\n")


class Separators(unittest.TestCase):
    def test_delimiter_and_decimal_comma(self):
        pts = [(float(i), i * i / 4) for i in range(8)]
        comma = b"".join(f"{x!r};{y!r}\n".replace(".", ",").encode() for x, y in pts)
        rows = [
            (["--delimiter", "|"], csv_of(pts, "|"), "csv"),
            (["--delimiter=tab"], csv_of(pts, "\t"), "tsv"),
            (["--decimal-comma"], comma, "semicolons"),
            (["--decimal-comma"], comma.replace(b";", b"\t"), "tsv"),
            (["--decimal-comma"], comma.replace(b";", b" "), "tsv"),
            (["--decimal-comma", "--format", "fields"], comma, "fields"),
            (["--decimal-comma", "--format", "csv"], comma, "csv"),  # its commas separate
        ]
        for args, text, fmt in rows:
            with self.subTest(args=args, text=text[:12]):
                r = run(args, text)
                self.assertEqual((r.status, r.stderr), (0, b""))
                # Decimal commas are written as they are read, but in csv.
                expected = cli_reference.lines(pts, 2, fmt)
                if "--decimal-comma" in args and fmt != "csv":
                    expected = expected.replace(b".", b",")
                self.assertEqual(r.stdout, expected)
        # A decimal comma read without the option: the error says which option reads it.
        r = run([], b"1;2\n2;2,5\n")
        self.assertEqual((r.status, r.stderr), (59, b"dydx: in.csv:2:2: '2,5' is not a number "
                                                    b"(a decimal comma? --decimal-comma reads it)\n"))

    def test_refusals(self):
        rows = [
            (["--decimal-comma", "--delimiter", ","],
             b"--decimal-comma: a comma cannot also separate the fields"),
            (["--delimiter", "ab"], b"--delimiter: 'ab' is not one character"),
            (["--delimiter", "."], b"--delimiter: '.' cannot separate fields"),
            (["--delimiter", '"'], b"--delimiter: '\"' cannot separate fields"),
        ]
        for args, message in rows:
            with self.subTest(args=args):
                r = run(args, b"1;2\n")
                self.assertEqual(r.status, 2)
                self.assertTrue(r.stderr.startswith(b"dydx: " + message + b"; usage:"), r.stderr)


class SeveralColumns(unittest.TestCase):
    # A European sensor export: semicolons, decimal commas, a quoted name, ISO times, a row
    # whose time is missing (left out), CR LF line ends.
    STAMPS = [f"2026-12-18T10:{m:02d}:00Z" for m in range(10)]
    TEMPS = [(0.5 * m + math.sin(m)) for m in range(10)]
    HUMS = [(80 - m * m / 7) for m in range(10)]

    def text(self, hum_of=lambda m, h: repr(h).replace(".", ",")):
        rows = [f'{s};{repr(t).replace(".", ",")};{hum_of(m, h)}'
                for m, (s, t, h) in enumerate(zip(self.STAMPS, self.TEMPS, self.HUMS))]
        rows.insert(4, 'NA;"1,5";2')
        return ('time;"temp; C";"hum"\r\n' + "".join(r + "\r\n" for r in rows)).encode()

    # x as dydx carries it: nanoseconds from the first stamp, whose slopes are per nanosecond.
    XS = [60e9 * m for m in range(10)]
    ORIGIN = calendar.timegm((2026, 12, 18, 10, 0, 0)) * 10**9

    def test_each_column_as_a_run_of_its_own(self):
        xs = self.XS
        args = ["--decimal-comma", "-w", "4", "--format", "csv", "-x", "time"]
        r = run([*args, "-y", '"temp; C",hum'], self.text())
        self.assertEqual((r.status, r.stderr),
                         (0, b"dydx: in.csv: left out 1 line with a missing x\n"))
        lines = r.stdout.decode().splitlines()
        self.assertEqual(lines[0], "x,d1_temp; C,d1_hum")
        temp, hum = (cli_reference.with_exact_stamps(cli_reference.lines(
            list(zip(xs, ys)), 4, "csv", scale=1e9), self.ORIGIN).decode().splitlines()
            for ys in (self.TEMPS, self.HUMS))
        self.assertEqual(lines[1:], [t + "," + h.split(",")[1] for t, h in zip(temp[1:], hum[1:])])

    def test_a_missing_y_leaves_its_column_empty(self):
        text = self.text(lambda m, h: "" if m == 6 else repr(h).replace(".", ","))
        xs = self.XS
        r = run(["--decimal-comma", "-w", "4", "--format", "csv", "-x", "time", "-y", "2,3"],
                text)
        self.assertEqual((r.status, r.stderr), (0, b"dydx: in.csv: left out 1 line with a "
                                                   b"missing x and 1 missing y value\n"))
        temp = cli_reference.with_exact_stamps(cli_reference.lines(
            list(zip(xs, self.TEMPS)), 4, "csv", scale=1e9), self.ORIGIN).decode().splitlines()
        hums = [(x, h) for m, (x, h) in enumerate(zip(xs, self.HUMS)) if m != 6]
        hum = dict(line.split(",") for line in cli_reference.with_exact_stamps(
            cli_reference.lines(hums, 4, "csv", scale=1e9), self.ORIGIN).decode().splitlines()[1:])
        self.assertEqual(r.stdout.decode().splitlines()[1:],
                         [t + "," + hum.get(t.split(",")[0], "") for t in temp[1:]])


BASE = calendar.timegm((2026, 12, 18, 10, 0, 0))
BASE_NS = BASE * 10**9


class TimeStamps(unittest.TestCase):
    STAMPS = ["2026-12-18T10:00:00Z", "2026-12-18 10:00:30.25", "2026-12-18T11:01:00+01:00",
              "2026-12-18T10:01:30.000001Z", "2026-12-18T10:02:00z", "2026-12-18T10:03:00.5Z"]
    YS = [1.0, 2.5, 2.0, 4.0, 4.5, 3.0]
    TEXT = b"time,v\n" + b"".join(f"{s},{y!r}\n".encode() for s, y in zip(STAMPS, YS))
    # x as dydx carries it: the nanoseconds from the first stamp (by Python's datetime).
    ORIGIN = BASE_NS
    POINTS = [(float(cli_reference.stamp_nanoseconds(s) - BASE_NS), y) for s, y in zip(STAMPS, YS)]

    def test_iso_x_read_as_seconds_and_written_back(self):
        self.assertEqual([x for x, _ in self.POINTS], [0, 30.25e9, 60e9, 90.000001e9, 120e9, 180.5e9])
        r = run(["-x", "time"], self.TEXT)
        self.assertEqual((r.status, r.stderr), (0, b""))
        self.assertEqual(r.stdout, cli_reference.with_exact_stamps(
            cli_reference.lines(self.POINTS, 2, "csv", scale=1e9), self.ORIGIN))
        self.assertEqual(r.stdout.splitlines()[3], b"2026-12-18T10:01:30.000001Z," + cli_reference.shortest(
            cli_reference.pairs(self.POINTS, scale=1e9)[2][1]).encode())
        # In the fields, the stamp takes a field of 24 columns, right-aligned, or one more
        # than its length: a blank still ends it.
        r = run(["-x", "time", "--format", "fields"], self.TEXT)
        fields = cli_reference.lines(self.POINTS, 2, "fields", scale=1e9).splitlines()
        stamps = [b"2026-12-18T10:00:30.25Z", b"2026-12-18T10:01:00Z",
                  b"2026-12-18T10:01:30.000001Z", b"2026-12-18T10:02:00Z"]
        self.assertEqual(r.stdout.splitlines(), [s.rjust(max(24, len(s) + 1)) + f[24:]
                                                 for s, f in zip(stamps, fields)])

    def test_per_unit_and_spans_in_time(self):
        # The d-th derivative per unit is the one per nanosecond times the unit's
        # nanoseconds^d, in one rounding.
        for unit, seconds in (("s", 1), ("min", 60), ("h", 3600), ("d", 86400)):
            with self.subTest(unit=unit):
                r = run(["-x", "time", "--per", unit], self.TEXT)
                self.assertEqual(r.stdout.decode().splitlines()[1:],
                                 [cli_reference.exact_stamp(self.ORIGIN + int(x)) + "," +
                                  cli_reference.shortest(s) for x, s in
                                  cli_reference.pairs(self.POINTS, scale=seconds * 1e9)])
        # Second derivatives per minute: times 60^2, errors alike.
        args = ["-x", "time", "--order", "2", "--derivative", "2", "--stderr", "-w", "4"]
        per_s = run(args, self.TEXT).stdout.decode().splitlines()
        per_min = run([*args, "--per", "min"], self.TEXT).stdout.decode().splitlines()
        self.assertEqual(per_min[0], per_s[0])
        for a, b in zip(per_s[1:], per_min[1:]):
            xa, *va = a.split(",")
            xb, *vb = b.split(",")
            self.assertEqual(xa, xb)
            for p, q in zip(va, vb):  # each a rounding of the same value per nanosecond^2
                self.assertAlmostEqual(float(q) / (float(p) * 3600), 1, delta=1e-15)
        # A span or a gap in units is that many seconds of x.
        for option, plain, durations in (("--span", "90", ("90s", "1.5min", "90000ms")),
                                         ("--max-gap", "45", ("45s", "0.75min", "45000ms"))):
            expected = run(["-x", "time", option, plain, "--edges", "shrink"], self.TEXT)
            for duration in durations:
                with self.subTest(option=option, duration=duration):
                    r = run(["-x", "time", option, duration, "--edges", "shrink"], self.TEXT)
                    self.assertEqual((r.status, r.stdout), (0, expected.stdout))
        # The last step, 60.5 s, splits the series at 1min but not at 1.1min.
        self.assertEqual(run(["-x", "time", "--max-gap", "1.1min"], self.TEXT).stdout,
                         run(["-x", "time"], self.TEXT).stdout)
        self.assertEqual(run(["-x", "time", "--max-gap", "1min"], self.TEXT).stdout,
                         cli_reference.with_exact_stamps(
                             cli_reference.lines(self.POINTS[:5], 2, "csv", scale=1e9), self.ORIGIN))

    def test_bad_time_stamps(self):
        rows = [
            (b"2026-12-18T10:00:00Z,1\n2026-02-30T00:00:00Z,2\n", b"in.csv:2:1: "
             b"'2026-02-30T00:00:00Z': no such date"),
            (b"2026-12-18,1\n12,2\n", b"in.csv:2:1: '12': not an ISO 8601 date-time"),
        ]
        for text, message in rows:
            with self.subTest(message=message):
                r = run([], text)
                self.assertEqual((r.status, r.stderr), (59, b"dydx: " + message + b"\n"))


class Order(unittest.TestCase):
    def test_x_that_goes_back(self):
        pts = [(float(i), float(i * i)) for i in range(300)]
        text = csv_of(pts[:200]) + b"150.0,1\n" + csv_of(pts[200:])
        message = b"dydx: in.csv:201:1: x goes back, below the x of the point before (199)\n"
        expected = cli_reference.lines(pts[:200], 2, "csv")
        # Reads of 7 bytes put the line at a chunk's start, in its middle, at its end.
        for read_bytes in (7, 4096):
            for threads in ("1", "4"):
                with self.subTest(read_bytes=read_bytes, threads=threads):
                    args = [str(read_bytes), "--threads", threads, "in.csv"]
                    r = harness.run(b"", {"in.csv": text}, name="cli_chunk_program", args=args)
                    self.assertEqual((r.status, r.stderr, r.stdout), (59, message, expected))
                    r = harness.run(b"", {"in.csv": text}, name="cli_chunk_program",
                                    args=[*args, "-o", "out.csv"])
                    self.assertEqual((r.status, r.stderr, r.stdout), (59, message, b""))
                    self.assertEqual(sorted(r.files), ["in.csv"])
        r = run(["-q"], b"1,1\n2,2\n2,3\n3,3\n")  # equal x: a point like any other
        self.assertEqual((r.status, r.stderr), (0, b""))


class LongLines(unittest.TestCase):
    def test_a_line_beyond_64_mib(self):
        for text in (b"0" * (65 << 20), b"1 2\n" + b"7" * (64 << 20) + b"1\n"):
            r = run(["-q"], text, stdin=True)
            self.assertEqual((r.status, r.stderr),
                             (22, b"dydx: standard input: a line longer than 64 MiB\n"))
        r = run(["-q"], b"1 2\n2 3\n#" + b"4" * ((64 << 20) - 1) + b"\n", stdin=True)
        self.assertEqual(r.status, 0)  # 64 MiB exactly is still a line


if __name__ == "__main__":
    unittest.main()
