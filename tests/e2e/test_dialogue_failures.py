"""Runs that end with a report: the report line, the exit status, and the files left."""

import os
import signal
import resource
import subprocess
import unittest

import harness
import reference

DATA = reference.data_file([(float(i), float(i * i)) for i in range(1, 11)])


def first_line(stderr):
    return stderr.split(b"\n", 1)[0]


class FailureRuns(unittest.TestCase):
    def check(self, stdin, files, number, unit, file, stdout, left, os_text=None):
        """`file` is the name in the report, relative to the run's folder (None: as given);
        `left` the files that must exist afterwards with their bytes."""
        r = harness.run(stdin, files)
        where = os.path.realpath(r.directory)
        name = file if file is None or file.startswith(("CON", "/")) or file == "" \
            else harness.native_path(os.path.join(where, file))
        line = f"numrun: severe ({number}): " + {
            9: "permission to access file denied", 10: "cannot overwrite existing file",
            24: "end-of-file during read", 29: "file not found", 38: "error during write",
            59: "list-directed I/O syntax error", 64: "input conversion error"}[number]
        line = f"{line}, unit {unit}, file {name}".encode()
        lines = r.stderr.split(b"\n")
        if os_text is not None:
            self.assertEqual(lines[0], b"numrun: " + os_text)
            lines = lines[1:]
        self.assertEqual(lines[0], line)
        self.assertTrue(lines[1].startswith(b"Image "), r.stderr)
        self.assertEqual(r.status, number)
        self.assertEqual(r.stdout, stdout)
        self.assertEqual(r.files, left)

    def test_reports_of_the_run(self):
        P = harness.PROMPTS
        W, I = harness.PROMPT_WINDOW, harness.PROMPT_WINDOW + harness.PROMPT_INPUT
        ok = {"in.dat": DATA}
        rows = [
            # end of console input at each question: nothing is connected
            (b"", {}, 24, -4, "CONIN$", W, {}),
            (b"2\n", ok, 24, -4, "CONIN$", I, ok),
            (b"2\nin.dat\n", ok, 24, -4, "CONIN$", P, ok),
            (b"\x1a\n", {}, 24, -4, "CONIN$", W, {}),
            # a window size the reader refuses
            (b"abc\n", {}, 59, -4, "CONIN$", W, {}),
            (b"2147483648\n", {}, 64, -4, "CONIN$", W, {}),
            (b"1+2\n", {}, 64, -4, "CONIN$", W, {}),
            # the input file cannot be connected: nothing is created
            (b"2\nmissing.dat\nout.dat\n", {}, 29, 7, "missing.dat", P, {}),
            (b"2\nno/such/folder.dat\nout.dat\n", {}, 29, 7, "no/such/folder.dat", P, {}),
            (b"2\n   \nout.dat\n", {}, 29, 7, "", P, {}),
            (b"2\n\nout.dat\n", {}, 29, 7, "", P, {}),
            # the output file cannot be made: the input is left as it was
            (b"2\nin.dat\nin.dat\n", ok, 10, 8, "in.dat", P, ok),
            (b"2\nin.dat\nout.dat\n", {**ok, "out.dat": b"keep"}, 10, 8, "out.dat", P,
             {**ok, "out.dat": b"keep"}),
            (b"2\nin.dat\n\n", ok, 29, 8, "", P, ok),
            (b"2\nin.dat\nno/such/out.dat\n", ok, 29, 8, "no/such/out.dat", P, ok),
            # a value in the data file that the reader refuses: the output exists, empty
            (b"2\nbad.dat\nout.dat\n", {"bad.dat": b"x y\n1 2\n"}, 59, 7, "bad.dat", P,
             {"bad.dat": b"x y\n1 2\n", "out.dat": b""}),
            (b"2\nbad.dat\nout.dat\n", {"bad.dat": b"1 2\n1e400 3\n"}, 64, 7, "bad.dat", P,
             {"bad.dat": b"1 2\n1e400 3\n", "out.dat": b""}),
        ]
        for stdin, files, number, unit, file, stdout, left in rows:
            with self.subTest(stdin=stdin, files=sorted(files)):
                self.check(stdin, files, number, unit, file, stdout, left)

    def test_a_folder_is_refused(self):
        r = harness.run(b"2\nsub\nout.dat\n", prepare=lambda d: os.mkdir(os.path.join(d, "sub")))
        where = harness.native_path(os.path.realpath(r.directory) + "/sub")
        self.assertEqual(first_line(r.stderr), (
            f"numrun: severe (9): permission to access file denied, unit 7, file {where}"
        ).encode())
        self.assertEqual(r.status, 9)
        self.assertNotIn("out.dat", r.files)

    @unittest.skipIf(harness.WINDOWS, "the text of a broken pipe is the platform's own")
    def test_standard_output_closed_by_its_reader(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            proc = subprocess.run([harness.program()], input=b"2\n", stdout=write_end,
                                  stderr=subprocess.PIPE, timeout=60)
        finally:
            os.close(write_end)
        lines = proc.stderr.split(b"\n")
        self.assertEqual(lines[:2], [b"numrun: Broken pipe",
                                     b"numrun: severe (38): error during write, unit -1, "
                                     b"file CONOUT$"])
        self.assertEqual(proc.returncode, 38)

    @unittest.skipIf(harness.WINDOWS, "no file-size limit for a Windows process")
    def test_a_write_refused_midway_keeps_every_whole_line(self):
        points = [(float(i), float(3 * i)) for i in range(1, 2001)]
        limit = 20000  # bytes: the file may grow to this size and no further
        r = harness.run(harness.answers(2, "in.dat", "out.dat"),
                        {"in.dat": reference.data_file(points)},
                        rlimits={resource.RLIMIT_FSIZE: limit},
                        ignore_signals=(signal.SIGXFSZ,))
        lines = r.stderr.split(b"\n")
        where = os.path.realpath(r.directory)
        self.assertEqual(lines[0], b"numrun: File too large")
        self.assertEqual(lines[1], f"numrun: severe (38): error during write, unit 8, file "
                                   f"{where}/out.dat".encode())
        self.assertEqual(r.status, 38)
        expected = reference.slope_lines(points, 2)
        whole = limit // 50 * 50  # every line is 48 characters and CR LF
        self.assertEqual(r.files["out.dat"], expected[:whole])
        self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(2000))


if __name__ == "__main__":
    unittest.main()
