"""File connections seen from outside: which report each refused open gives, which files
exist afterwards, the reserved names, and that nothing is added to a file when it is
released."""

import errno
import fcntl
import os
import resource
import tempfile
import unittest

import harness

POINTS = b"1 2\n2 4\n3 6\n4 8\n"
SEVERE = b"numrun: severe ("


def report_of(stderr):
    """The lines up to and including the report line (the stack listing follows it)."""
    lines = stderr.splitlines(keepends=True)
    for i, line in enumerate(lines):
        if line.startswith(SEVERE):
            return b"".join(lines[:i + 1])
    return stderr


TEXTS = {
    9: b"permission to access file denied",
    10: b"cannot overwrite existing file",
    29: b"file not found",
    30: b"open failure",
    42: b"no such device",
    43: b"file name specification error",
}


def report(number, unit, file):
    return SEVERE + b"%d): %s, unit %d, file %s\n" % (number, TEXTS[number], unit, file)


def real(directory):
    return os.path.realpath(directory).encode()


LONG = "n" * 300  # one part longer than the platform allows
FIELD = 4096  # the width of the name fields: the platform's path limit
# Answers longer than the field, whose first FIELD bytes name a file that exists or that the
# run could make: refused, shown as far as the field held them (all but its last byte).
CUT_IN = "./" * 2045 + "in.dat" + "garbage"
CUT_OUT = "./" * 2046 + "abcdefgh.out"


class RefusedOpens(unittest.TestCase):
    """Each row: input name, output name, then the report's number (the exit status), unit
    and file ("{d}" stands for the run's directory). The given files stay as they were and
    no other file appears."""

    FILES = {"in.dat": POINTS, "old.dat": b"kept\r\n", "sub/x": b""}

    ROWS = [
        ("missing.dat", "out.dat", 29, 7, "{d}/missing.dat"),
        ("nodir/in.dat", "out.dat", 29, 7, "{d}/nodir/in.dat"),
        ("in.dat", "nodir/out.dat", 29, 8, "{d}/nodir/out.dat"),
        # The empty name opens nothing; the line ends in "file ".
        ("", "out.dat", 29, 7, ""),
        ("      ", "out.dat", 29, 7, ""),
        ("in.dat", "", 29, 8, ""),
        # Shown as the absolute path, "." and ".." and doubled separators folded.
        ("./sub/..//sub/./gone.dat", "out.dat", 29, 7, "{d}/sub/gone.dat"),
        ("  missing.dat", "out.dat", 29, 7, "{d}/missing.dat"),
        # A trailing tab is part of the name.
        ("in.dat\t", "out.dat", 29, 7, "{d}/in.dat\t"),
        ("sub", "out.dat", 9, 7, "{d}/sub"),
        ("in.dat", "sub", 9, 8, "{d}/sub"),
        ("in.dat", "sub/", 9, 8, "{d}/sub/"),
        ("in.dat", "old.dat", 10, 8, "{d}/old.dat"),
        ("in.dat", "in.dat", 10, 8, "{d}/in.dat"),
        # The whole name is shown: nothing is cut to make it fit.
        (LONG, "out.dat", 43, 7, "{d}/" + LONG),
        ("in.dat", LONG, 43, 8, "{d}/" + LONG),
        # Never cut to the field: the name that fitted would be another file.
        (CUT_IN, "out.dat", 43, 7, CUT_IN[:FIELD - 1]),
        ("in.dat", CUT_OUT, 43, 8, CUT_OUT[:FIELD - 1]),
        (" " * (FIELD - 5) + "in.dat", "out.dat", 43, 7, "in.d"),
        # The platform would end the name at the NUL.
        ("in.dat\0garbage", "out.dat", 43, 7, "in.dat\0garbage"),
        ("in.dat", "nul2.out\0evil", 43, 8, "nul2.out\0evil"),
        ("COM1", "out.dat", 42, 7, "COM1"),
        ("in.dat", "aux", 42, 8, "COM1"),
        ("in.dat", "Prn.txt", 42, 8, "Prn"),
        ("in.dat", "lpt2", 42, 8, "lpt2"),
        # Sysfs refuses a new file even to root, for read-only access too.
        ("in.dat", "/sys/dydx-new", 9, 8, "/sys/dydx-new"),
    ]

    def test_rows(self):
        for input_name, output_name, number, unit, file in self.ROWS:
            with self.subTest(input=input_name[-40:], output=output_name[-40:]):
                with tempfile.TemporaryDirectory(prefix="dydx-conn-") as d:
                    r = harness.run_dydx(2, input_name, output_name, files=self.FILES,
                                         directory=d)
                    shown = file.format(d=os.path.realpath(d)).encode()
                    self.assertEqual(report_of(r.stderr), report(number, unit, shown))
                    self.assertEqual(r.status, number)
                    self.assertEqual(r.stdout, harness.PROMPTS)
                    self.assertEqual(r.files, self.FILES)

    def test_input_locked_by_another_process(self):
        held = []

        def lock(directory):
            f = open(os.path.join(directory, "in.dat"), "rb")
            fcntl.flock(f, fcntl.LOCK_EX)
            held.append(f)

        r = harness.run_dydx(2, "in.dat", "out.dat", files={"in.dat": POINTS}, prepare=lock)
        held[0].close()
        self.assertEqual(report_of(r.stderr),
                         b"numrun: " + os.strerror(errno.EWOULDBLOCK).encode() + b"\n" +
                         report(30, 7, real(r.directory) + b"/in.dat"))
        self.assertEqual(r.status, 30)
        self.assertEqual(r.files, {"in.dat": POINTS})

    @unittest.skipIf(harness.sanitized_build(), "the sanitizers' runtime needs descriptors")
    @unittest.skipIf(harness.EMULATED, "the emulator needs descriptors of its own")
    def test_too_many_open_files(self):
        # Room for the input's descriptor only: the output's open is refused, and no
        # platform text comes first.
        r = harness.run_dydx(2, "in.dat", "out.dat", files={"in.dat": POINTS},
                             rlimits={resource.RLIMIT_NOFILE: 4})
        self.assertEqual(report_of(r.stderr), report(30, 8, real(r.directory) + b"/out.dat"))
        self.assertEqual(r.status, 30)
        self.assertEqual(r.files, {"in.dat": POINTS})


class ClosedStandardStreams(unittest.TestCase):
    """A standard stream closed when the run starts: no file the run opens takes its number,
    so no report and no line lands in a file it was not meant for."""

    BAD_FD = b"numrun: " + os.strerror(errno.EBADF).encode() + b"\n"
    # (the closed descriptor, standard input, the exit status, the report lines, the files
    # afterwards)
    ROWS = [
        # The report of the bad pair goes nowhere; the output file, made before, stays empty.
        (2, b"2\nCON\ne1.out\n1 2\n2 4\nx y\n", 59, b"", {"e1.out": b""}),
        (2, b"2\nin.dat\nout.dat\n", 0, b"", None),
        # A closed standard output refuses the first prompt, as a full device would.
        (1, b"2\nin.dat\nout.dat\n", 38,
         BAD_FD + b"numrun: severe (38): error during write, unit -1, file CONOUT$\n", {}),
        # A closed standard input has ended.
        (0, b"", 24, b"numrun: severe (24): end-of-file during read, unit -4, file CONIN$\n",
         {}),
    ]

    def test_rows(self):
        lines = ReservedNames().slopes_to_file()
        for closed, stdin, status, report, made in self.ROWS:
            with self.subTest(closed=closed, stdin=stdin):
                r = harness.run(stdin, {"in.dat": POINTS}, closed=(closed,))
                self.assertEqual(r.status, status)
                self.assertEqual(report_of(r.stderr), report)
                expected = {"out.dat": lines} if made is None else made
                self.assertEqual(r.files, {"in.dat": POINTS, **expected})


class ReservedNames(unittest.TestCase):
    def slopes_to_file(self):
        r = harness.run_dydx(2, "in.dat", "out.dat", files={"in.dat": POINTS})
        self.assertEqual((r.stderr, r.status), (b"", 0))
        return r.files["out.dat"]

    def test_console_output_gets_the_file_lines(self):
        lines = self.slopes_to_file()
        self.assertTrue(lines.endswith(b"\r\n"))
        for name in ("CON", "con", "CON.DAT", "cOn.x"):
            with self.subTest(name=name):
                r = harness.run_dydx(2, "in.dat", name, files={"in.dat": POINTS})
                self.assertEqual((r.stderr, r.status), (b"", 0))
                self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(4) + lines)
                self.assertEqual(r.files, {"in.dat": POINTS})

    def test_console_input_reads_the_points(self):
        stdin = harness.answers(2, "CON", "out.dat") + POINTS
        r = harness.run(stdin)
        self.assertEqual((r.stderr, r.status), (b"", 0))
        self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(4))
        self.assertEqual(r.files, {"out.dat": self.slopes_to_file()})

    def test_ordinary_files_and_the_null_device(self):
        lines = self.slopes_to_file()
        rows = [
            # With an extension these words name ordinary files.
            ("CONOUT$.DAT", {"CONOUT$.DAT": lines}),
            ("line.dat", {"line.dat": lines}),
            ("dir/CON", {"dir/CON": lines}),
            ("NUL", {}),
            ("nul.dat", {}),
        ]
        for name, made in rows:
            with self.subTest(name=name):
                files = {"in.dat": POINTS, "dir/keep": b""}
                r = harness.run_dydx(2, "in.dat", name, files=files)
                self.assertEqual((r.stderr, r.status), (b"", 0))
                self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(4))
                self.assertEqual(r.files, {**files, **made})


class Names(unittest.TestCase):
    def test_long_names_are_never_cut(self):
        # A path of about 700 bytes, each part within the platform's limits.
        folder = "/".join(["f" * 200] * 3)
        files = {folder + "/in.dat": POINTS}
        r = harness.run_dydx(2, folder + "/in.dat", folder + "/" + "o" * 120, files=files)
        self.assertEqual((r.stderr, r.status), (b"", 0))
        self.assertEqual(set(r.files), {folder + "/in.dat", folder + "/" + "o" * 120})

    def test_a_name_that_fills_its_field_exactly_is_used(self):
        r = harness.run_dydx(2, " " * (FIELD - 6) + "in.dat", "out.dat",
                             files={"in.dat": POINTS})
        self.assertEqual((r.stderr, r.status), (b"", 0))
        self.assertEqual(sorted(r.files), ["in.dat", "out.dat"])

    def test_read_only_input_is_read(self):
        def protect(directory):
            os.chmod(os.path.join(directory, "in.dat"), 0o444)

        r = harness.run_dydx(2, "in.dat", "out.dat", files={"in.dat": POINTS},
                             prepare=protect)
        self.assertEqual((r.stderr, r.status), (b"", 0))
        self.assertEqual(r.files["in.dat"], POINTS)

    def test_output_never_goes_through_a_link(self):
        def plant(directory):
            os.symlink("elsewhere.dat", os.path.join(directory, "out.dat"))

        r = harness.run_dydx(2, "in.dat", "out.dat", files={"in.dat": POINTS}, prepare=plant)
        self.assertEqual(report_of(r.stderr), report(10, 8, real(r.directory) + b"/out.dat"))
        self.assertEqual(r.status, 10)
        self.assertEqual(r.files, {"in.dat": POINTS})


if __name__ == "__main__":
    unittest.main()
