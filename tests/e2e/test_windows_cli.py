"""The command line of the Windows build under Wine: a filter from a file, the formats, the
result file that appears whole (replacing an old one with --force), the names of the output,
the failures with their statuses and the system's own reason, rows with missing values and
-g keys, compared with the independent reference as on Linux."""

import math
import re
import unittest

import cli_reference
import harness
import reference
import row_reference as ref

POINTS = [(0.25 * i, math.cos(i / 5) * 40 + i % 3) for i in range(30)]
DATA = reference.data_file(POINTS)

# "dydx: NAME: reason": the reason is the system's text, which Wine words otherwise than
# Windows, so only its shape is compared: one line, no line end of the system's left in it.
REASON = rb"[^\r\n]*[^\s]"


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class WindowsCommandLine(unittest.TestCase):
    def test_filter_and_formats(self):
        rows = [
            (["-w", "4", "--format=fields", "in.dat"], dict(window=4)),
            (["-w", "4", "in.dat"], dict(window=4, fmt="tsv")),  # blanks in: tsv out
            (["--format", "csv", "-w", "6", "in.dat"], dict(window=6, fmt="csv")),
            (["--format=semicolons", "in.dat"], dict(fmt="semicolons")),
            (["--format=tsv", "--crlf", "--edges=interp", "in.dat"],
             dict(fmt="tsv", crlf=True, edges="interp")),
        ]
        for args, kw in rows:
            with self.subTest(args=args):
                r = harness.run(files={"in.dat": DATA}, args=args)
                self.assertEqual((r.status, r.stderr), (0, b""))
                self.assertEqual(r.stdout, cli_reference.lines(POINTS, **kw))

    def test_output_file_appears_whole(self):
        r = harness.run(files={"in.dat": DATA},
                        args=["-w", "4", "--format=fields", "-o", "out.dat", "in.dat"])
        self.assertEqual((r.status, r.stdout, r.stderr), (0, b"", b""))
        self.assertEqual(r.files, {"in.dat": DATA, "out.dat": cli_reference.lines(POINTS, 4)})

    def test_output_names(self):
        tsv = cli_reference.lines(POINTS, 2, "tsv")
        r = harness.run(files={"in.dat": DATA}, args=["-o", "-", "in.dat"])
        self.assertEqual((r.status, r.stdout, r.stderr), (0, tsv, b""))
        self.assertEqual(sorted(r.files), ["in.dat"])
        r = harness.run(files={"in.dat": DATA, "out.dat": b"old"},
                        args=["--force", "-o", "out.dat", "in.dat"])
        self.assertEqual((r.status, r.stderr), (0, b""))
        self.assertEqual(r.files, {"in.dat": DATA, "out.dat": tsv})
        r = harness.run(files={"in.dat": DATA + b"x 1\n", "out.dat": b"old"},
                        args=["--force", "-o", "out.dat", "in.dat"])
        self.assertEqual(r.status, 59)
        self.assertEqual(r.files, {"in.dat": DATA + b"x 1\n", "out.dat": b"old"})
        r = harness.run(files={"in.dat": DATA}, args=["-o", "NUL", "in.dat"])
        self.assertEqual((r.status, r.stdout, r.stderr), (0, b"", b""))
        self.assertEqual(sorted(r.files), ["in.dat"])

    def test_rows_of_their_own(self):
        # Several y columns with missing values, and -g keys, as on Linux.
        rows = [(None, float(i), [None if i % 7 == 3 else math.sin(i / 4),
                                  None if i % 5 == 1 else i * 0.5 + i % 3]) for i in range(30)]
        fit = ref.Fit(window=4, edges="interp", errors=True)
        r = harness.run(files={"in.csv": ref.text(rows, ["t", "a", "b"], keyed=False)},
                        args=[*fit.args, "-y", "a,b", "in.csv"])
        self.assertEqual((r.status, r.stderr),
                         (0, b"dydx: in.csv: left out 10 missing y values\n"))
        ref.check(self, r.stdout, rows, fit)
        keyed = [("ab"[i % 3 % 2] + ', "q"' * (i % 2), float(i), [math.cos(i / 3)])
                 for i in range(40)]
        r = harness.run(files={"in.csv": ref.text(keyed, ["t", "site", "v"], keyed=True)},
                        args=[*fit.args, "-x", "t", "-g", "site", "-y", "v", "in.csv"])
        self.assertEqual((r.status, r.stderr), (0, b""))
        ref.check(self, r.stdout, keyed, fit, keyed=True)

    def test_refusals_of_the_hostile_round(self):
        rows = [
            (["--force", "-o", "in.dat", "in.dat"], {}, 10,
             b"dydx: in.dat: the input is the output file too\n"),
            ([""], {}, 29, None),
            (["d"], {"d/x": b""}, 9, None),  # a folder as the input
            (["-w", "4.5", "in.dat"], {}, 2, None),
            (["-y", "v", "in.dat"], {}, 2, None),
        ]
        for args, more, status, message in rows:
            with self.subTest(args=args):
                files = {"in.dat": DATA, **more}
                r = harness.run(files=files, args=args)
                self.assertEqual((r.status, r.stdout), (status, b""))
                if message is not None:
                    self.assertEqual(r.stderr, message)
                self.assertRegex(r.stderr, rb"\Adydx: " + REASON + rb"\n\Z")
                self.assertEqual(r.files, files)

    def test_an_empty_result_says_why(self):
        r = harness.run(files={"in.dat": DATA}, args=["-w", "100", "in.dat"])
        self.assertEqual((r.status, r.stdout), (0, b"x\tdydx\n"))
        self.assertEqual(r.stderr, b"dydx: in.dat: no output line: its 30 points are fewer "
                                   b"than the 101 of a window\n")

    def test_refused_files(self):
        rows = [
            (["-o", "out.dat", "in.dat"], {"out.dat": b"precious"}, 10, b"out.dat"),
            (["missing.dat"], {}, 29, b"missing.dat"),
            (["-o", "no\\out.dat", "in.dat"], {}, 29, rb"no\\out.dat"),
        ]
        for args, more, status, name in rows:
            with self.subTest(args=args):
                files = {"in.dat": DATA, **more}
                r = harness.run(files=files, args=args)
                self.assertEqual((r.status, r.stdout), (status, b""))
                self.assertRegex(r.stderr, rb"\Adydx: " + name + b": " + REASON + rb"\n\Z")
                self.assertEqual(r.files, files)  # nothing changed, no temporary left

    def test_bad_number(self):
        good = b"1 2\n2 4\n3 6\n"
        data = good + b"4 12abc\n"
        before = cli_reference.lines([(1.0, 2.0), (2.0, 4.0), (3.0, 6.0)])
        for args, stdout in ((["--format=fields", "in.dat"], before),
                             (["-o", "out.dat", "in.dat"], b"")):
            with self.subTest(args=args):
                r = harness.run(files={"in.dat": data}, args=args)
                self.assertEqual(
                    (r.status, r.stdout, r.stderr),
                    (59, stdout, b"dydx: in.dat:4:2: '12abc' is not a number\n"))
                self.assertEqual(sorted(r.files), ["in.dat"])


if __name__ == "__main__":
    unittest.main()
