"""The command line as a Unix tool: the output format that follows the input, the names of
the output (-o -, --force, devices), and the faults of the hostile rounds: a run that would
read its own output, an empty name, refusals while the -o name is checked, every signal that
ends the process with a hidden temporary, --help to a failed standard output, a folder as
input, threads under an address-space limit, control bytes in messages, the -w messages,
header names twice or not there, and the note of an empty result."""

import math
import os
import resource
import signal
import subprocess
import tempfile
import time
import unittest

import cli_reference
import harness

POINTS = [(1.7e9 + 0.223456 + i, math.sin(i / 3) * 100) for i in range(20)]


def text_of(points, sep=" "):
    return "".join(f"{x!r}{sep}{y!r}\n" for x, y in points).encode()


DATA = text_of(POINTS)


class Formats(unittest.TestCase):
    def test_the_default_follows_the_input(self):
        rows = [
            (",", "csv"), (";", "semicolons"), ("\t", "tsv"), (" ", "tsv"), ("   ", "tsv"),
        ]
        for sep, fmt in rows:
            with self.subTest(sep=sep):
                r = harness.run(args=["-w", "4", "in"], files={"in": text_of(POINTS, sep)})
                self.assertEqual((r.status, r.stderr), (0, b""))
                self.assertEqual(r.stdout, cli_reference.lines(POINTS, 4, fmt))

    def test_every_digit_is_kept(self):
        # The fields keep 15 significant digits and so cut time stamps; csv keeps them all.
        data = b"t,v\n1700000000.223456,1\n1700000001.223456,3\n1700000002,5\n"
        r = harness.run(args=["in.csv"], files={"in.csv": data})
        self.assertTrue(r.stdout.startswith(b"x,dydx\n1700000001.223456,"), r.stdout)
        r = harness.run(args=["--format=fields", "in.csv"], files={"in.csv": data})
        self.assertEqual(r.stdout[:24], b"   1700000001.22346     ")
        r = harness.run(args=["-"], stdin=b"1700000000 1\n1700000001 2\n1700000002 3\n")
        self.assertEqual(r.stdout, b"x\tdydx\n1700000001\t1\n")


class OutputNames(unittest.TestCase):
    def test_dash_is_standard_output(self):
        r = harness.run(args=["-w", "4", "-o", "-", "in"], files={"in": DATA})
        self.assertEqual((r.status, r.stderr), (0, b""))
        self.assertEqual(r.stdout, cli_reference.lines(POINTS, 4, "tsv"))
        self.assertEqual(sorted(r.files), ["in"])

    def test_force_replaces_a_file_whole(self):
        r = harness.run(args=["--force", "-o", "out", "in"],
                        files={"in": DATA, "out": b"old\n"})
        self.assertEqual((r.status, r.stderr), (0, b""))
        self.assertEqual(r.files, {"in": DATA, "out": cli_reference.lines(POINTS, 2, "tsv")})
        # A run that fails leaves the old file as it was, and no temporary.
        r = harness.run(args=["--force", "-o", "out", "in"],
                        files={"in": DATA + b"oops 1\n", "out": b"old\n"})
        self.assertEqual((r.status, r.stdout), (59, b""))
        self.assertEqual(r.files, {"in": DATA + b"oops 1\n", "out": b"old\n"})
        # Without --force an existing file is refused, as before.
        r = harness.run(args=["-o", "out", "in"], files={"in": DATA, "out": b"old\n"})
        self.assertEqual((r.status, r.stderr), (10, b"dydx: out: File exists\n"))
        self.assertEqual(r.files["out"], b"old\n")

    def test_force_through_the_named_temporary(self):
        r = harness.run(name="cli_named_temporary_program", args=["--force", "-o", "out", "in"],
                        files={"in": DATA, "out": b"old\n"})
        self.assertEqual((r.status, r.stderr), (0, b""))
        self.assertEqual(r.files, {"in": DATA, "out": cli_reference.lines(POINTS, 2, "tsv")})

    def test_force_keeps_the_replaced_files_permissions_and_owner(self):
        # The owner only where the process may give it (as root).
        owner = (4321, 4322) if os.geteuid() == 0 else (os.getuid(), os.getgid())
        for program in ("dydx", "cli_named_temporary_program"):
            for mode in (0o640, 0o604, 0o2755):
                with self.subTest(program=program, mode=oct(mode)), \
                        tempfile.TemporaryDirectory(prefix="dydx-force-") as d:
                    out = os.path.join(d, "out")
                    with open(out, "wb") as f:
                        f.write(b"old\n")
                    os.chown(out, *owner)
                    os.chmod(out, mode)
                    r = harness.run(name=program, args=["--force", "-o", "out", "in"],
                                    files={"in": DATA}, directory=d)
                    self.assertEqual((r.status, r.stderr), (0, b""))
                    st = os.stat(out)
                    self.assertEqual((oct(st.st_mode & 0o7777), st.st_uid, st.st_gid),
                                     (oct(mode), *owner))
                    self.assertEqual(sorted(os.listdir(d)), ["in", "out"])

    def test_force_through_a_link_writes_its_target(self):
        # The file the link leads to is replaced whole, beside itself; the link stays.
        for program in ("dydx", "cli_named_temporary_program"):
            with self.subTest(program=program), \
                    tempfile.TemporaryDirectory(prefix="dydx-link-") as d:
                os.makedirs(os.path.join(d, "real"))
                target = os.path.join(d, "real", "target")
                with open(target, "wb") as f:
                    f.write(b"old\n")
                os.chmod(target, 0o600)
                os.symlink("real/target", os.path.join(d, "link"))
                r = harness.run(name=program, args=["--force", "-o", "link", "in"],
                                files={"in": DATA}, directory=d)
                self.assertEqual((r.status, r.stderr), (0, b""))
                self.assertEqual(os.readlink(os.path.join(d, "link")), "real/target")
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), cli_reference.lines(POINTS, 2, "tsv"))
                self.assertEqual(os.stat(target).st_mode & 0o777, 0o600)
                self.assertEqual(os.listdir(os.path.join(d, "real")), ["target"])
                self.assertEqual(sorted(os.listdir(d)), ["in", "link", "real"])

    def test_a_closed_standard_input_is_a_read_error(self):
        for args in (["-w", "2"], ["-w", "2", "-"], ["-o", "out", "-"]):
            with self.subTest(args=args):
                r = harness.run(args=args, closed=(0,))
                self.assertEqual((r.status, r.stdout, r.stderr),
                                 (39, b"", b"dydx: standard input: closed\n"))
                self.assertEqual(r.files, {})
        # A named input is read as ever.
        r = harness.run(args=["in"], files={"in": DATA}, closed=(0,))
        self.assertEqual((r.status, r.stdout), (0, cli_reference.lines(POINTS, 2, "tsv")))

    def test_devices_are_written_as_they_are(self):
        for name in ("/dev/null", "/dev/stderr"):
            with self.subTest(name=name):
                r = harness.run(args=["-q", "-o", name, "in"], files={"in": DATA})
                self.assertEqual(r.status, 0)
                expected = cli_reference.lines(POINTS, 2, "tsv") if name == "/dev/stderr" else b""
                self.assertEqual((r.stdout, r.stderr), (b"", expected))
        with open("/dev/full", "wb") as full:
            proc = subprocess.run([harness.program(), "-o", "/dev/full", "-"], input=DATA,
                                  stderr=subprocess.PIPE, stdout=full)
        self.assertEqual((proc.returncode, proc.stderr),
                         (38, b"dydx: /dev/full: No space left on device\n"))


class HostileRound(unittest.TestCase):
    def test_the_output_is_never_the_input(self):
        with tempfile.TemporaryDirectory(prefix="dydx-same-") as directory:
            path = os.path.join(directory, "data")
            with open(path, "wb") as f:
                f.write(DATA)
            # dydx data >> data, and dydx < data >> data
            for args, stdin in (([path], subprocess.DEVNULL), (["-"], "file")):
                with self.subTest(args=args), open(path, "ab") as out:
                    source = open(path, "rb") if stdin == "file" else stdin
                    proc = subprocess.run([harness.program(), *args], stdin=source,
                                          stdout=out, stderr=subprocess.PIPE, timeout=20)
                    if stdin == "file":
                        source.close()
                    message = (f"{path}: the input is the output file too" if args != ["-"]
                               else "standard output: the same file as standard input")
                    self.assertEqual((proc.returncode, proc.stderr),
                                     (10, f"dydx: {message}\n".encode()))
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), DATA)
        r = harness.run(args=["--force", "-o", "data", "data"], files={"data": DATA})
        self.assertEqual((r.status, r.stderr),
                         (10, b"dydx: data: the input is the output file too\n"))
        self.assertEqual(r.files, {"data": DATA})

    def test_an_empty_name_is_no_file(self):
        r = harness.run(args=[""], stdin=DATA)
        self.assertEqual((r.status, r.stdout, r.stderr),
                         (29, b"", b"dydx: : No such file or directory\n"))

    def test_refusals_while_the_output_name_is_checked(self):
        long_name = "n" * 300
        rows = [
            ([long_name], None, 43, f"{long_name}: File name too long"),
            (["loop/out"], lambda d: os.symlink("loop", os.path.join(d, "loop")), 43,
             "loop/out: Too many levels of symbolic links"),
            (["d"], lambda d: os.mkdir(os.path.join(d, "d")), 9, "d: Is a directory"),
        ]
        if os.geteuid() != 0:
            rows.append((["shut/out"], lambda d: os.mkdir(os.path.join(d, "shut"), 0), 9,
                         "shut/out: Permission denied"))
        for names, prepare, status, message in rows:
            with self.subTest(message=message[-40:]):
                r = harness.run(args=["-o", *names, "in"], files={"in": DATA}, prepare=prepare)
                self.assertEqual((r.status, r.stderr),
                                 (status, b"dydx: " + message.encode() + b"\n"))

    @unittest.skipIf(harness.sanitized_build(), "the sanitizers' runtime needs descriptors")
    @unittest.skipIf(harness.EMULATED, "the emulator needs descriptors of its own")
    def test_no_descriptor_left_for_the_look_at_the_output_name(self):
        # The input takes the last descriptor.
        r = harness.run(args=["-o", "out", "in"], files={"in": DATA},
                        rlimits={resource.RLIMIT_NOFILE: 4})
        self.assertEqual((r.status, r.stderr), (30, b"dydx: out: Too many open files\n"))

    def test_every_ending_signal_removes_the_hidden_temporary(self):
        signals = [signal.SIGTERM, signal.SIGALRM, signal.SIGUSR1, signal.SIGUSR2,
                   signal.SIGXCPU, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO,
                   signal.SIGPWR, signal.SIGABRT, signal.SIGRTMIN, signal.SIGRTMAX,
                   signal.SIGINT, signal.SIGHUP, signal.SIGQUIT]
        for signo in signals:
            with self.subTest(signal=signo):
                if harness.EMULATED and signo == signal.SIGRTMIN:
                    self.skipTest("qemu-user keeps the host's first real-time signal, which ends it")
                run = harness.Piped(name="cli_named_temporary_program", args=["-o", "out.dat"])
                run.proc.stdin.write(DATA)
                run.proc.stdin.flush()
                time.sleep(0.2)
                self.assertTrue(run.is_waiting())
                hidden = [n for n in os.listdir(run.directory) if n.startswith(".out.dat.")]
                self.assertEqual(len(hidden), 1, os.listdir(run.directory))
                run.send(signo)
                r = run.finish()
                self.assertEqual(r.signal, signo)
                self.assertEqual(r.files, {})

    def test_a_long_name_takes_a_temporary_within_the_limit(self):
        for length in (245, 250, 255):
            name = "r" * length
            with self.subTest(length=length):
                r = harness.run(name="cli_named_temporary_program", args=["-o", name, "in"],
                                files={"in": DATA})
                self.assertEqual((r.status, r.stderr), (0, b""))
                self.assertEqual(sorted(r.files), ["in", name])

    def test_help_and_version_report_a_failed_write(self):
        for args in (["--help"], ["-V"]):
            with self.subTest(args=args):
                with open("/dev/full", "wb") as full:
                    proc = subprocess.run([harness.program(), *args], stdout=full,
                                          stderr=subprocess.PIPE)
                self.assertEqual((proc.returncode, proc.stderr),
                                 (38, b"dydx: standard output: No space left on device\n"))
                r = harness.run(args=args, closed=(1,))
                self.assertEqual((r.status, r.stderr),
                                 (38, b"dydx: standard output: Bad file descriptor\n"))

    @unittest.skipIf(harness.sanitized_build(), "the sanitizers need more address space")
    @unittest.skipIf(harness.EMULATED, "the emulator maps more than the limit before the program")
    def test_threads_within_an_address_space_limit(self):
        # glibc reserves 64 MiB and more of address space for each thread's arena, and each
        # thread its stack: the default threads must fit where one thread does.
        pts = [(float(i), math.sin(i / 100)) for i in range(300000)]
        data = text_of(pts)
        limits = {resource.RLIMIT_AS: 200000 * 1024, resource.RLIMIT_STACK: 8 << 20}
        one = harness.run(args=["-q", "--threads", "1", "-w", "10", "in"], files={"in": data},
                          rlimits=limits)
        self.assertEqual((one.status, one.stderr), (0, b""))
        for args in ([], ["--threads", "64"]):
            with self.subTest(args=args):
                r = harness.run(args=["-q", *args, "-w", "10", "in"], files={"in": data},
                                rlimits=limits)
                self.assertEqual((r.status, r.stderr), (0, b""))
                self.assertTrue(r.stdout == one.stdout)

    @unittest.skipIf(harness.sanitized_build(), "the sanitizers need more address space")
    @unittest.skipIf(harness.EMULATED, "the emulator maps more than the limit before the program")
    def test_a_thousand_columns_within_an_address_space_limit(self):
        # The workers' chunks grow with the y columns: the default threads must still fit
        # where one thread does, with the same bytes.
        rows = ["x," + ",".join(f"c{j}" for j in range(1000))]
        rows += [f"{i}," + ",".join(f"{(i * 7 + j * 13) % 1000 / 10}" for j in range(1000))
                 for i in range(3000)]
        data = ("\n".join(rows) + "\n").encode()
        limits = {resource.RLIMIT_AS: 200000 * 1024, resource.RLIMIT_STACK: 8 << 20}
        args = ["-q", "-w", "10", "-y", "2-1001", "in"]
        one = harness.run(args=["--threads", "1", *args], files={"in": data}, rlimits=limits)
        self.assertEqual((one.status, one.stderr), (0, b""))
        self.assertEqual(one.stdout.count(b"\n"), 1 + 3000 - 10)
        for extra in ([], ["--threads", "13"]):
            with self.subTest(args=extra):
                r = harness.run(args=[*extra, *args], files={"in": data}, rlimits=limits)
                self.assertEqual((r.status, r.stderr), (0, b""))
                self.assertTrue(r.stdout == one.stdout)

    def test_control_bytes_are_shown_escaped(self):
        rows = [
            (b"1 2\n2 3\x1b[31m\n", b"standard input:2:2: '3\\x1b[31m' is not a number"),
            (b"1 2\n2 3\x00\n", b"standard input:2:2: '3\\0' is not a number"),
            (b"1 2\n2 \x07\x7f\n", b"standard input:2:2: '\\x07\\x7f' is not a number"),
            (b"1;2\n2;3\t4\n", b"standard input:2:2: '3\\t4' is not a number"),
        ]
        for data, message in rows:
            with self.subTest(message=message):
                r = harness.run(args=["-"], stdin=data)
                self.assertEqual((r.status, r.stderr), (59, b"dydx: " + message + b"\n"))
        r = harness.run(args=["-y", "\x1b]0;x\x07", "-"], stdin=b"a b\n1 2\n")
        self.assertEqual(r.status, 2)
        self.assertIn(b"no column '\\x1b]0;x\\x07'", r.stderr)

    def test_window_messages_say_what_is_wrong(self):
        rows = [
            ("4.5", b"is not a whole number"),
            ("4e0", b"is not a whole number"),
            ("9223372036854775808", b"is too large"),
            ("1", b"makes no window: 2 or more"),
        ]
        for value, problem in rows:
            with self.subTest(value=value):
                r = harness.run(args=["-w", value, "-"], stdin=DATA)
                self.assertEqual(r.status, 2)
                self.assertTrue(r.stderr.startswith(
                    b"dydx: --window: '" + value.encode() + b"' " + problem + b"; usage: "),
                    r.stderr)

    def test_header_names_twice_or_not_there_are_usage_errors(self):
        rows = [
            (["-y", "a"], b"t,a,a\n1,2,3\n",
             b"standard input:1: column 'a' is in the header twice (columns 2 and 3)"),
            (["-y", "Temp"], b"time,temp,pressure\n1,2,3\n",
             b"standard input:1: no column 'Temp' in the header (did you mean 'temp'?); "
             b"its columns are 'time', 'temp', 'pressure'"),
            (["-x", "t", "-y", "v"], b"t,w\n1,2\n",
             b"standard input:1: no column 'v' in the header; its columns are 't', 'w'"),
        ]
        for args, data, message in rows:
            with self.subTest(args=args):
                r = harness.run(args=[*args, "-"], stdin=data)
                self.assertEqual((r.status, r.stdout, r.stderr), (2, b"", b"dydx: " + message + b"\n"))


class EmptyResults(unittest.TestCase):
    def test_an_empty_result_says_why(self):
        rows = [
            (["-w", "30", "in"], DATA, b"x\tdydx\n",
             b"dydx: in: no output line: its 20 points are fewer than the 31 of a window\n"),
            (["in"], b"time,flow\n", b"x,dydx\n",
             b"dydx: in: no output line: the input holds no point\n"),
            (["--format=fields", "-"], b"", b"",
             b"dydx: standard input: no output line: the input holds no point\n"),
            # Points there were, but none with every value; and one point is one point.
            (["in"], b"t,v\n1,\n2,NA\n,3\n", b"x,dydx\n",
             b"dydx: in: no output line: no point has a value; left out 1 line with a missing "
             b"x and 2 missing y values\n"),
            (["in"], b"t,v\n1,2\n", b"x,dydx\n",
             b"dydx: in: no output line: its 1 point is fewer than the 3 of a window\n"),
            (["--span", "5", "in"], b"t,v\n1,2\n", b"x,dydx\n",
             b"dydx: in: no output line: no window of x span 5 fits in its 1 point\n"),
            (["--max-gap", "5", "in"], b"t,v\n1,2\n", b"x,dydx\n",
             b"dydx: in: no output line: no series of its 1 point (by key or between gaps) "
             b"has the 3 of a window\n"),
        ]
        for args, data, stdout, note in rows:
            with self.subTest(args=args):
                r = harness.run(args=args, files={"in": data}, stdin=data)
                self.assertEqual((r.status, r.stdout, r.stderr), (0, stdout, note))
                r = harness.run(args=["-q", *args], files={"in": data}, stdin=data)
                self.assertEqual((r.status, r.stdout, r.stderr), (0, stdout, b""))
        # With -o the (empty) result is still made.
        r = harness.run(args=["-q", "-w", "30", "-o", "out", "in"], files={"in": DATA})
        self.assertEqual((r.status, r.files.get("out")), (0, b"x\tdydx\n"))


class SettingsThatCannotFit(unittest.TestCase):
    def test_an_order_at_or_above_a_windows_points_is_a_usage_error(self):
        problem = (b"dydx: the order must be below a window's 2 x (N / 2) + 1 points, too few for "
                   b"a polynomial of that degree; usage: ")
        for args in (["--order", "3"], ["-w", "2", "--order", "3"], ["-w", "5", "--order", "5"],
                     ["-w", "4", "--order", "7", "--edges", "shrink"]):
            with self.subTest(args=args):
                r = harness.run(args=[*args, "-"], stdin=DATA)
                self.assertEqual((r.status, r.stdout), (2, b""))
                self.assertTrue(r.stderr.startswith(problem), r.stderr)
        # The highest order a window takes is one below its points: the interpolating one.
        for args in (["--order", "2"], ["-w", "4", "--order", "4"], ["--span", "3", "--order", "5"]):
            with self.subTest(args=args):
                self.assertEqual(harness.run(args=[*args, "-"], stdin=DATA).status, 0)

    def test_utf32_is_named_as_utf32(self):
        text = "t v\n1 2\n2 4\n3 6\n"
        rows = [("utf-32-le", b"\xff\xfe\0\0", "UTF-32"), ("utf-32-be", b"\0\0\xfe\xff", "UTF-32"),
                ("utf-16-le", b"\xff\xfe", "UTF-16"), ("utf-16-be", b"\xfe\xff", "UTF-16")]
        for encoding, mark, name in rows:
            with self.subTest(encoding=encoding):
                r = harness.run(args=["-"], stdin=mark + text.encode(encoding))
                self.assertEqual((r.status, r.stdout, r.stderr),
                                 (59, b"", f"dydx: standard input:1: the text is {name} (it starts "
                                           "with its byte-order mark); dydx reads UTF-8\n".encode()))

    def test_bytes_that_are_no_utf8_are_shown_escaped(self):
        r = harness.run(args=["-"], stdin=b"1 2\n2 3\xff\xc2\x9b\n")
        self.assertEqual((r.status, r.stderr),
                         (59, b"dydx: standard input:2:2: '3\\xff\\xc2\\x9b' is not a number\n"))
        r = harness.run(args=["-y", b"v\xe9", "-"], stdin="t\u00e9,x\n1,2\n".encode("latin-1"))
        self.assertEqual(r.status, 2)
        self.assertIn(b"no column 'v\\xe9' in the header; its columns are 't\\xe9', 'x'", r.stderr)


if __name__ == "__main__":
    unittest.main()
