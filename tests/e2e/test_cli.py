"""The command line: options, standard streams, headers and columns, separators, formats,
every failure with its message and status, the result file, interrupts and the progress
line, all compared byte for byte with the independent reference."""

import math
import os
import random
import resource
import signal
import subprocess
import tempfile
import time
import unittest

import cli_reference
import harness
import reference

rng = random.Random(11)
POINTS = [(1.7e9 + 0.01 * i, math.sin(i / 7) * 1e3 + rng.uniform(-1, 1)) for i in range(60)]
DATA = reference.data_file(POINTS)  # "x y" lines, each value written to round-trip


def many(n):
    """n points of rising x, as an input must have them."""
    return [(1.7e9 + 0.01 * i, math.sin(i / 7) * 1e3) for i in range(n)]


def text_of(points, sep=" ", end="\n"):
    return "".join(f"{x!r}{sep}{y!r}{end}" for x, y in points).encode()


class Runs(unittest.TestCase):
    def check(self, args, expected, stdin=b"", files=None):
        r = harness.run(stdin, files, args=args)
        self.assertEqual((r.stderr, r.status), (b"", 0), args)
        self.assertEqual(r.stdout, expected, args)
        return r

    def test_options_and_formats(self):
        rows = [
            (["-w", "4", "--format=fields", "in.dat"], dict(window=4)),
            (["--window=7", "--format=fields", "in.dat"], dict(window=7)),  # as window 6
            (["-qw", "100", "--format=fields", "in.dat"], dict(window=100)),  # nothing
            (["--format", "csv", "in.dat"], dict(fmt="csv")),
            (["--format=tsv", "--crlf", "in.dat"], dict(fmt="tsv", crlf=True)),
            (["--format=semicolons", "in.dat"], dict(fmt="semicolons")),
            (["--crlf", "--format=fields", "in.dat"], dict(crlf=True)),
            (["--edges", "interp", "-w", "6", "--format=fields", "in.dat"],
             dict(window=6, edges="interp")),
            (["--edges=none", "--format=fields", "in.dat"], dict()),
            (["-qw4", "--threads", "3", "--format=fields", "in.dat"], dict(window=4)),
            (["--threads=1", "--format=fields", "in.dat"], dict()),
            (["in.dat", "-w", "4", "--format=fields"], dict(window=4)),  # options after the input
            (["-w", "4", "in.dat"], dict(window=4, fmt="tsv")),  # blanks in: tsv out
        ]
        for args, kw in rows:
            with self.subTest(args=args):
                self.check(args, cli_reference.lines(POINTS, **kw), files={"in.dat": DATA})

    def test_same_bytes_as_the_dialogue(self):
        for window in (2, 5, 10):
            with self.subTest(window=window):
                dialogue = harness.run_dydx(window, "in.dat", "out.dat", files={"in.dat": DATA})
                self.assertEqual(dialogue.status, 0)
                self.check(["-w", str(window), "--crlf", "--format=fields", "in.dat"],
                           dialogue.files["out.dat"],
                           files={"in.dat": DATA})

    def test_standard_streams(self):
        expected = cli_reference.lines(POINTS, 4)
        self.check(["-w", "4", "--format=fields"], expected, stdin=DATA)
        self.check(["-w", "4", "--format=fields", "-"], expected, stdin=DATA)
        self.check(["-w", "4", "--format=fields", "--", "-"], expected, stdin=DATA)

    def test_input_shapes(self):
        pts = POINTS[:12]
        rows = [
            ("blanks", text_of(pts, "   ")),
            ("tab", text_of(pts, "\t")),
            ("comma", text_of(pts, ", ")),
            ("semicolon", text_of(pts, ";")),
            ("CR LF", text_of(pts, " ", "\r\n")),
            ("no last line end", text_of(pts)[:-1]),
            ("comments and blank lines",
             b"# made by hand\n\n" + text_of(pts[:5]) + b"  # a pause\n\t\n" + text_of(pts[5:])),
            ("header", b"Time Flow\n" + text_of(pts)),
            ("header after comments", b"# source: bench\nt,v\n" + text_of(pts, ",")),
            ("extra fields", b"".join(f"{x!r} {y!r} label {i}\n".encode()
                                      for i, (x, y) in enumerate(pts))),
        ]
        for name, data in rows:
            with self.subTest(name):
                self.check(["--format=fields", "in.dat"], cli_reference.lines(pts),
                           files={"in.dat": data})

    def test_columns_by_number_and_name(self):
        pts = POINTS[:12]
        table = b"flow,time,label\n" + b"".join(
            f"{y!r},{x!r},p{i}\n".encode() for i, (x, y) in enumerate(pts))
        expected = cli_reference.lines(pts, 4, "csv")
        for args in (["-x", "2", "-y", "1"], ["-x", "time", "-y", "flow"], ["-y1", "-xtime"]):
            with self.subTest(args=args):
                self.check(["-w4", "--format=csv", *args, "t.csv"], expected,
                           files={"t.csv": table})
        quoted = b'"flow","time"\n' + text_of([(y, x) for x, y in pts], ",")
        self.check(["-w4", "--format=csv", "-x", "time", "-y", "flow", "q.csv"], expected,
                   files={"q.csv": quoted})

    def test_csv_reads_back_as_the_reference_doubles(self):
        pts = [(rng.uniform(-1e6, 1e6) * 10.0 ** rng.randint(-30, 30), rng.uniform(-1, 1))
               for _ in range(500)]
        pts.sort()
        r = self.check(["-w", "6", "--format", "csv", "in.csv"],
                       cli_reference.lines(pts, 6, "csv"), files={"in.csv": text_of(pts, ",")})
        got = [tuple(float(v) for v in line.split(b",")) for line in r.stdout.split(b"\n")[1:-1]]
        want = cli_reference.pairs(pts, 6)
        self.assertEqual(len(got), len(want))
        for g, w in zip(got, want):
            self.assertEqual(g[0], w[0])
            self.assertTrue(g[1] == w[1] or (math.isnan(g[1]) and math.isnan(w[1])), (g, w))

    def test_odd_values(self):
        data = b"1 inf\n2 -INF\n3 NaN\n4 1e-320\n5 -0\n6 +7.5e2\n7 .5\n8 5.\n9 1E+3\n"
        # NaN is a missing value, left out (-q: without the note that says so).
        pts = [(1, math.inf), (2, -math.inf), (4, 1e-320), (5, -0.0),
               (6, 750.0), (7, 0.5), (8, 5.0), (9, 1000.0)]
        pts = [(float(x), y) for x, y in pts]
        for fmt in ("fields", "csv"):
            with self.subTest(fmt):
                self.check(["-q", "--format", fmt, "in.dat"], cli_reference.lines(pts, 2, fmt),
                           files={"in.dat": data})

    def test_empty_and_short_inputs(self):
        for data in (b"", b"\n\n", b"# only a comment\n", b"Time Flow\n", b"1 2\n2 3\n"):
            with self.subTest(data=data):
                self.check(["-q", "--format=fields", "in.dat"], b"", files={"in.dat": data})
                self.check(["-q", "--format=csv", "--edges=interp", "in.dat"], b"x,dydx\n",
                           files={"in.dat": data})

    def test_output_file(self):
        with tempfile.TemporaryDirectory(prefix="dydx-cli-") as directory:
            r = harness.run(files={"in.dat": DATA},
                            args=["-w", "4", "--format=fields", "-o", "out.dat", "in.dat"],
                            directory=directory)
            self.assertEqual((r.status, r.stdout, r.stderr), (0, b"", b""))
            self.assertEqual(r.files["out.dat"], cli_reference.lines(POINTS, 4))
            self.assertEqual(sorted(r.files), ["in.dat", "out.dat"])  # no temporary beside it
            mode = os.stat(os.path.join(directory, "out.dat")).st_mode & 0o777
            self.assertEqual(mode, 0o666 & ~current_umask())

    def test_help_and_version(self):
        for args in (["-h"], ["--help"], ["-w", "4", "--help"]):
            r = harness.run(args=args)
            self.assertEqual((r.status, r.stderr), (0, b""))
            self.assertTrue(r.stdout.startswith(b"Usage: dydx [OPTIONS] [INPUT]\n"))
            self.assertIn(b"--format", r.stdout)
        r = harness.run(args=["-V"])
        self.assertEqual((r.status, r.stderr), (0, b""))
        self.assertRegex(r.stdout, rb"^dydx [0-9][^\n]*\n$")


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


USAGE_TAIL = b"; usage: dydx [OPTIONS] [INPUT] (dydx --help lists them)\n"


class Failures(unittest.TestCase):
    def fails(self, args, status, message, files=None, stdin=b"", stdout=b""):
        r = harness.run(stdin, files, args=args)
        self.assertEqual(r.stderr, b"dydx: " + message + b"\n", args)
        self.assertEqual(r.status, status, args)
        self.assertEqual(r.stdout, stdout, args)
        return r

    def test_bad_lines(self):
        good = b"1 2\n2 4\n3 6\n"
        before = cli_reference.lines([(1.0, 2.0), (2.0, 4.0), (3.0, 6.0)])  # one window
        rows = [
            (good + b"4 12abc\n", 59, b"in.dat:4:2: '12abc' is not a number", before),
            (good + b"x 1\n", 59, b"in.dat:4:1: 'x' is not a number", before),
            (good + b"4 1e999\n", 64, b"in.dat:4:2: '1e999' is out of the double range", before),
            (good + b"4\n", 59, b"in.dat:4:2: the line has no field 2", before),
            (good + b"4 T\n", 59, b"in.dat:4:2: 'T' is not a number", before),  # no truth values
            (good + b"4 1.5D3\n", 59, b"in.dat:4:2: '1.5D3' is not a number", before),
            (good + b"4 3*2\n", 59, b"in.dat:4:2: '3*2' is not a number", before),
            (b"# c\n\nt y\n" + good + b"\n1 ,\n", 59, b"in.dat:8:2: ',' is not a number", before),
            (b"1,2\n2,-\n", 59, b"in.dat:2:2: '-' is not a number", b""),
            (b"1 1e999\n", 64, b"in.dat:1:2: '1e999' is out of the double range", b""),
            (b"1 2\r\n3\r\n", 59, b"in.dat:2:2: the line has no field 2", b""),
            (b"1 2\n2 " + b"9" * 100 + b"x\n", 59,
             b"in.dat:2:2: '" + b"9" * 60 + b"...' is not a number", b""),
        ]
        for data, status, message, stdout in rows:
            with self.subTest(message=message):
                # The lines of the windows before the bad line are written.
                self.fails(["--format=fields", "in.dat"], status, message,
                           files={"in.dat": data}, stdout=stdout)
                r = self.fails(["-o", "out.dat", "in.dat"], status, message,
                               files={"in.dat": data})
                self.assertEqual(sorted(r.files), ["in.dat"])  # no output file, no temporary

    def test_lines_before_a_bad_line_are_written(self):
        data = DATA + b"oops 1\n"
        self.fails(["-w", "4", "--format=fields", "in.dat"], 59,
                   b"in.dat:61:1: 'oops' is not a number",
                   files={"in.dat": data}, stdout=cli_reference.lines(POINTS, 4))
        self.fails(["-w", "4", "--format=fields"], 59,
                   b"standard input:61:1: 'oops' is not a number",
                   stdin=data, stdout=cli_reference.lines(POINTS, 4))

    def test_columns_that_are_not_there(self):
        self.fails(["-x", "time", "in.dat"], 2,
                   b"in.dat:2: no column 'time' in the header; its columns are 't', 'v'",
                   files={"in.dat": b"\nt v\n1 2\n"})
        self.fails(["-y", "v", "in.dat"], 2,
                   b"in.dat:1: no column 'v' in the header; its columns are '1', '2'",
                   files={"in.dat": b"1 2\n3 4\n"})
        self.fails(["-y", "3", "in.dat"], 59, b"in.dat:2:3: the line has no field 3",
                   files={"in.dat": b"1 2 3\n4 5\n"})

    def test_files(self):
        self.fails(["missing.dat"], 29, b"missing.dat: No such file or directory")
        self.fails(["-o", "no/out.dat", "in.dat"], 29, b"no/out.dat: No such file or directory",
                   files={"in.dat": DATA})
        self.fails(["in"], 9, b"in: Is a directory", files={"in/x": b""})
        r = self.fails(["-o", "out.dat", "in.dat"], 10, b"out.dat: File exists",
                       files={"in.dat": DATA, "out.dat": b"precious"})
        self.assertEqual(r.files, {"in.dat": DATA, "out.dat": b"precious"})
        r = self.fails(["-o", "d", "in.dat"], 9, b"d: Is a directory",
                       files={"in.dat": DATA, "d/x": b""})
        self.fails(["-o", "out.dat"], 10, b"out.dat: File exists", stdin=DATA,
                   files={"out.dat": b""})

    def test_write_error(self):
        with open("/dev/full", "wb") as full:
            proc = subprocess.run([harness.program(), "-w", "4", "-"], input=DATA, stdout=full,
                                  stderr=subprocess.PIPE)
        self.assertEqual((proc.returncode, proc.stderr),
                         (38, b"dydx: standard output: No space left on device\n"))

    def test_reader_gone(self):
        # dydx ... | head: the end of a filter whose reader has gone, without a word.
        with tempfile.TemporaryFile() as data:
            data.write(text_of(many(120000)))
            data.seek(0)
            proc = subprocess.Popen([harness.program(), "-w", "4", "-"], stdin=data,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            proc.stdout.read(100)
            proc.stdout.close()
            err = proc.stderr.read()
            self.assertEqual((proc.wait(timeout=60), err), (-signal.SIGPIPE, b""))

    @unittest.skipIf(harness.sanitized_build(), "the sanitizers need more address space")
    @unittest.skipIf(harness.EMULATED, "the emulator maps more than the limit before the program")
    def test_out_of_memory(self):
        # A window wider than the data holds every point: more than the limit allows.
        data = text_of(many(1200000))
        for threads in ("1", "4"):
            with self.subTest(threads=threads):
                r = harness.run(files={"in.dat": data},
                                args=["-w", "4000000", "--threads", threads, "-o", "out.dat",
                                      "in.dat"],
                                rlimits={resource.RLIMIT_AS: 16 << 20})
                self.assertEqual((r.status, r.stderr), (41, b"dydx: Cannot allocate memory\n"))
                self.assertEqual(sorted(r.files), ["in.dat"])

    @unittest.skipIf(os.geteuid() == 0, "root is never refused by a file's mode")
    def test_permission(self):
        r = harness.run(args=["locked.dat"], files={"locked.dat": DATA},
                        prepare=lambda d: os.chmod(os.path.join(d, "locked.dat"), 0))
        self.assertEqual((r.status, r.stderr), (9, b"dydx: locked.dat: Permission denied\n"))
        r = harness.run(args=["-o", "ro/out.dat", "in.dat"], files={"in.dat": DATA, "ro/x": b""},
                        prepare=lambda d: os.chmod(os.path.join(d, "ro"), 0o555))
        self.assertEqual((r.status, r.stderr), (9, b"dydx: ro/out.dat: Permission denied\n"))

    def test_usage_errors(self):
        rows = [
            (["--bogus"], b"unknown option '--bogus'"),
            (["-w"], b"-w: a value is needed"),
            (["-w", "1", "in.dat"], b"--window: '1' makes no window: 2 or more"),
            (["--format", "xml"], b"--format: 'xml' is not fields, csv, tsv, semicolons or json"),
            (["--edges", "wrap"], b"--edges: 'wrap' is not none, interp or shrink"),
            (["--threads", "0"], b"--threads: '0' is not from 1 to 4096"),
            (["a", "b"], b"one input at most, 'b' is one more"),
        ]
        for args, problem in rows:
            with self.subTest(args=args):
                r = harness.run(args=args, files={"in.dat": DATA})
                self.assertEqual((r.status, r.stdout), (2, b""))
                self.assertEqual(r.stderr, b"dydx: " + problem + USAGE_TAIL)


class Interrupts(unittest.TestCase):
    def test_interrupted_output_run_leaves_nothing(self):
        for signo in (signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=signo):
                if harness.EMULATED and signo == signal.SIGQUIT:
                    self.skipTest("qemu-user writes a line of its own for a signal that dumps core")
                run = harness.Piped(args=["-o", "out.dat"])
                run.proc.stdin.write(DATA)
                run.proc.stdin.flush()
                time.sleep(0.3)  # read and fitted: the run waits for more input
                self.assertTrue(run.is_waiting())
                run.send(signo)
                r = run.finish()
                self.assertEqual(r.signal, signo)
                self.assertEqual((r.stdout, r.stderr), (b"", b""))
                self.assertEqual(r.files, {})

    def test_terminal_hang_up_leaves_nothing(self):
        # The read fails as the terminal goes and its SIGHUP comes: either way, the hang-up.
        for _ in range(5):
            term = harness.Terminal(args=["-o", "out.dat", "-"])
            try:
                term.type(b"1 2\n2 4\n3 6\n")
                time.sleep(0.2)
                os.close(term.fd)
                _, status = os.waitpid(term.pid, 0)
                term.status = os.waitstatus_to_exitcode(status)
                self.assertEqual(term.status, -signal.SIGHUP)
                self.assertEqual(term.files(), {})
            finally:
                term.close()

    def test_interrupted_stream_dies_by_the_signal(self):
        run = harness.Piped(args=["-w", "4", "--threads", "4", "--format=fields"])
        run.proc.stdin.write(DATA)
        run.proc.stdin.flush()
        run.read_until(cli_reference.lines(POINTS, 4)[-49:])  # lines come out as they are ready
        run.send(signal.SIGINT)
        r = run.finish()
        self.assertEqual(r.signal, signal.SIGINT)
        self.assertEqual(r.stdout, cli_reference.lines(POINTS, 4))


class Progress(unittest.TestCase):
    def test_terminal_shows_and_clears_the_line(self):
        term = harness.Terminal(args=["--format=fields", "-"])
        try:
            term.type(b"1 2\n2 4\n3 6\n")
            term.read_until(b"2.00000000000000")
            time.sleep(1.2)
            term.type(b"4 8\n")
            screen = term.read_until(b"points read")
            self.assertIn(b"\rdydx: 4 points read, ", screen)
            term.type(b"\x04")  # end of input at the terminal
            self.assertEqual(term.wait(), 0)
            self.assertTrue(term.screen.endswith(b"\r\x1b[K"), term.screen[-40:])
        finally:
            term.close()

    def test_quiet_or_not_a_terminal_shows_nothing(self):
        term = harness.Terminal(args=["-q", "--format=fields", "-"])
        try:
            term.type(b"1 2\n2 4\n3 6\n")
            term.read_until(b"2.00000000000000")
            time.sleep(1.2)
            term.type(b"4 8\n\x04")
            self.assertEqual(term.wait(), 0)
            self.assertNotIn(b"points read", term.screen)
        finally:
            term.close()
        proc = subprocess.Popen([harness.program(), "--format=fields", "-"], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        proc.stdin.write(b"1 2\n2 4\n3 6\n")
        proc.stdin.flush()
        time.sleep(1.2)
        out, err = proc.communicate(b"4 8\n")
        self.assertEqual((proc.returncode, err), (0, b""))
        self.assertEqual(out, cli_reference.lines([(1.0, 2.0), (2.0, 4.0), (3.0, 6.0), (4.0, 8.0)]))


if __name__ == "__main__":
    unittest.main()
