"""Hostile input files: each run of dydx on one ends normally, with the count line and the
slopes of the points it could read, or with its report on unit 7; the input file is left as it
was and the output file holds whole lines only (none after a report during loading).

The input files stand outside the run's folder, named by their absolute path, so that the
largest (a line of 100 MB) is never read back whole by the test."""

import hashlib
import os
import random
import tempfile
import threading
import unittest

import harness
import reference

MB = 1 << 20


def pairs(n, first=1):
    return [(float(i), float(2 * i)) for i in range(first, first + n)]


def lines_of(points):
    return b"".join(b"%d %d\n" % (x, y) for x, y in points)


def write_blank_line_then(path, size, rest):
    """A line of `size` blanks holding a pair at its end, then the bytes `rest`."""
    with open(path, "wb") as f:
        block = b" " * MB
        for _ in range(size // MB):
            f.write(block)
        f.write(b" " * (size % MB))
        f.write(b"1 2\n" + rest)


# (what, the file's bytes, or a function that writes it, and the outcome: the points loaded
# for a normal run, or the number of the report on unit 7)
ROWS = [
    ("binary garbage", b"\xff" + random.Random(7).randbytes(4096), 59),
    ("NUL bytes only", b"\0" * 1000, 59),  # NUL is no blank
    ("a pair, then a line of NUL bytes", b"1 2\n\0\0\0\n", 59),
    ("NUL inside a number", b"1\0 2\n", 59),
    ("a 100000-byte line, pair at its start", b"1 2 " + b"9" * 99996 + b"\n" +
     lines_of(pairs(2, 2)), pairs(3)),
    ("a 100000-digit number", b"1" + b"0" * 99999 + b" 2\n", 64),  # beyond the largest double
    ("a 100 MB line of blanks, pair at its end",
     lambda path: write_blank_line_then(path, 100 * MB, lines_of(pairs(2, 2))), pairs(3)),
    ("only blanks", b" " * 1000 + b"\n \t \n" * 10, []),
    ("only commas", b",,,,\n" * 10, [(0.0, 0.0)] * 10),  # null values: each pair stays 0
    ("only slashes", b"/\n" * 10, [(0.0, 0.0)] * 10),  # each read ends at once
    ("only 0x1A lines", b"\x1a\n" * 10, []),  # the first one ends the data
    ("CR without LF", b"1 2\r3 4\r5 6\r", 59),  # one line; the CR is inside the number 2
    ("CR CR LF", b"1 2\r\r\n3 4\r\n", 59),  # only one CR goes with the LF
    ("a million short lines", lines_of(pairs(1_000_000)), pairs(20000)),
    ("a UTF-8 byte-order mark", b"\xef\xbb\xbf1 2\n3 4\n5 6\n", 59),
    ("an empty file", b"", []),
    ("a last line without LF", lines_of(pairs(2)) + b"3 6", pairs(3)),
]


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(MB), b""):
            h.update(block)
    return h.hexdigest()


class HostileInputTest(unittest.TestCase):
    def setUp(self):
        self.inputs = tempfile.TemporaryDirectory(prefix="dydx-hostile-")
        self.folder = os.path.realpath(self.inputs.name)

    def tearDown(self):
        self.inputs.cleanup()

    def input_file(self, content):
        path = os.path.join(self.folder, "in.dat")
        if callable(content):
            content(path)
        else:
            with open(path, "wb") as f:
                f.write(content)
        return path

    def test_each_file_ends_normally_or_with_its_report(self):
        for what, content, outcome in ROWS:
            with self.subTest(what):
                path = self.input_file(content)
                before = digest(path)
                r = harness.run_dydx(2, path, "out.dat")
                self.assertEqual(digest(path), before)
                if isinstance(outcome, int):
                    self.assertEqual(r.stderr.split(b"\n")[0], (
                        f"numrun: severe ({outcome}): " +
                        {59: "list-directed I/O syntax error", 64: "input conversion error"}
                        [outcome] + f", unit 7, file {harness.native_path(path)}").encode())
                    self.assertEqual(r.status, outcome)
                    self.assertEqual(r.stdout, harness.PROMPTS)
                    self.assertEqual(r.files, {"out.dat": b""})
                else:
                    self.assertEqual((r.status, r.stderr), (0, b""))
                    self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(len(outcome)))
                    self.assertEqual(r.files, {"out.dat": reference.slope_lines(outcome, 2)})

    def test_a_file_appended_to_while_it_is_read(self):
        # Another process adds whole lines while the tool loads: it sees some of them, and its
        # slopes are those of the points it counted, the first of the file as it ended.
        first = pairs(15000)
        path = self.input_file(lines_of(first))
        fd = os.open(path, os.O_WRONLY | os.O_APPEND)
        start = threading.Event()

        def append():
            start.wait()
            for x, y in pairs(10000, 15001):
                os.write(fd, b"%d %d\n" % (x, y))

        writer = threading.Thread(target=append)
        writer.start()
        try:
            r = harness.run_dydx(2, path, "out.dat", prepare=lambda _: start.set())
        finally:
            writer.join()
            os.close(fd)
        self.assertEqual((r.status, r.stderr), (0, b""))
        counted = int(r.stdout[len(harness.PROMPTS):].split(b"=")[1])
        self.assertGreaterEqual(counted, len(first))
        self.assertLessEqual(counted, 20000)
        self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(counted))
        self.assertEqual(r.files, {"out.dat": reference.slope_lines(pairs(counted), 2)})


if __name__ == "__main__":
    unittest.main()
