"""Paths of the Windows build that only Windows has, run under Wine: a sharing conflict with
another program, the device words as the system's own devices, the processor exceptions by
their exception codes with their listings, and control-C through the console handler."""

import os
import re
import signal
import subprocess
import tempfile
import time
import unittest

import harness
import reference

POINTS = [(1.0, 2.0), (2.0, 4.0), (3.0, 7.0), (4.0, 8.0)]
DATA = reference.data_file(POINTS)
SLOPES = reference.slope_lines(POINTS, 2)

# The status Windows' own handler of a console interrupt gives, 0xC000013A; a POSIX parent
# of Wine sees its low 8 bits.
CONTROL_C_EXIT = 0xC000013A & 0xFF
# Wine, ending a process from the thread of a console event while another thread waits in a
# read of the host system, now and then has to kill it instead (SIGKILL), whatever status
# the process gave: the report has been written by then. Never 0.
ENDED_BY_EVENT = (CONTROL_C_EXIT, -signal.SIGKILL)

HEADER = b"Image              PC        Routine            Line        Source             "
# One frame: module (17), PC (8 hex digits), routine (17), line (10), source.
FRAME = re.compile(rb"^(.{17})  ([0-9A-F]{8})  (.{17})  (.{10})  (.*)$")


def shown(screen):
    """What a Wine console shows on a terminal, less its control sequences, with its lines
    (it wraps at 80 columns) joined."""
    return re.sub(rb"\x1b\[[0-9?;]*[A-Za-z]", b"", screen).replace(b"\r\r\n", b"")


def frames(stderr):
    """The frame lines of the listing after the header, split into their columns."""
    lines = stderr.split(b"\n")
    at = lines.index(HEADER)
    listed = []
    for line in lines[at + 1:]:
        if not line:
            break
        m = FRAME.match(line)
        assert m, line
        listed.append(tuple(g.strip().decode() for g in m.groups()))
    return listed


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class SharingConflict(unittest.TestCase):
    def test_input_held_open_for_writing_by_another_program(self):
        holder = harness.Piped("hold_file_program", args=["in.dat"], files={"in.dat": DATA})
        try:
            holder.read_until(b"held", timeout=60)
            r = harness.run(harness.answers(2, "in.dat", "out.dat"),
                            directory=holder.directory)
        finally:
            holder.proc.stdin.close()
            self.assertEqual(holder.finish(timeout=60).status, 0)
        lines = r.stderr.split(b"\n")
        # The platform's text line first: its words are the system's (Wine's are not Windows'),
        # so only its shape is compared.
        self.assertTrue(lines[0].startswith(b"numrun: ") and len(lines[0]) > 8, r.stderr)
        self.assertNotIn(b"FormatMessage failed", lines[0])
        where = harness.native_path(os.path.realpath(holder.directory) + "/in.dat")
        self.assertEqual(lines[1], f"numrun: severe (30): open failure, unit 7, file "
                                   f"{where}".encode())
        self.assertEqual(lines[2], HEADER)
        self.assertEqual(r.status, 30)
        self.assertEqual(r.stdout, harness.PROMPTS)
        self.assertEqual(r.files, {"in.dat": DATA})


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class Devices(unittest.TestCase):
    def test_device_and_stream_words(self):
        P, count = harness.PROMPTS, harness.count_line(len(POINTS))
        rows = [
            # (input, output, stdin after the answers, standard output after the prompts)
            ("in.dat", "NUL", b"", count),
            ("in.dat", "nul.txt", b"", count),
            ("in.dat", "CON", b"", count + SLOPES),
            ("in.dat", "con.dat", b"", count + SLOPES),
            ("in.dat", "CONOUT$", b"", count + SLOPES),
            ("NUL", "out.dat", b"", harness.count_line(0)),
            ("CONIN$", "CONOUT$", DATA, count + SLOPES),
        ]
        for input_name, output_name, more, stdout in rows:
            with self.subTest(input=input_name, output=output_name):
                r = harness.run(harness.answers(2, input_name, output_name) + more,
                                {"in.dat": DATA})
                self.assertEqual((r.status, r.stderr), (0, b""))
                self.assertEqual(r.stdout, P + stdout)
                made = {k: v for k, v in r.files.items() if k != "in.dat"}
                self.assertEqual(made, {"out.dat": b""} if output_name == "out.dat" else {})


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class ConsoleText(unittest.TestCase):
    """On a console (Wine makes one of a terminal), a typed name reaches the file system as
    typed, whatever the console's code page, and a report shows it as it is."""

    def dialogue(self, answers, files):
        t = harness.Terminal(files=files)
        try:
            for prompt, answer in zip((b"points for diff.", b"INPUT FileName", b"OUTPUT FileName"),
                                      answers):
                t.read_until(prompt, timeout=60)
                # Wine puts the terminal into raw mode only once the read has begun; a line
                # typed before would reach it with the terminal's own line end.
                while not t.is_waiting(settle=0.5):
                    pass
                t.type(answer + b"\r")
            status = t.wait(timeout=60)
            return status, t.screen, t.files(), os.path.realpath(t.directory)
        finally:
            t.close()

    def test_a_name_beyond_ascii(self):
        name = "s\u00e9rie \u20ac.dat"  # accented letter and euro sign
        status, screen, files, _ = self.dialogue([b"2", b"in.dat", name.encode()],
                                                 {"in.dat": DATA})
        self.assertEqual(status, 0, screen)
        self.assertIn(harness.count_line(len(POINTS)).rstrip(b"\r\n"), screen)
        self.assertEqual(files[name], SLOPES)

    def test_a_report_shows_the_name_as_typed(self):
        name = "donn\u00e9es.dat"
        status, screen, _, where = self.dialogue([b"2", name.encode(), b"out.dat"], {})
        self.assertEqual(status, 29, screen)
        self.assertIn(f"numrun: severe (29): file not found, unit 7, file "
                      f"{harness.native_path(where + '/' + name)}".encode(), shown(screen))


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class RefusedNames(unittest.TestCase):
    def test_names_the_system_cannot_take_are_report_43(self):
        # Characters Windows names may not hold, and bytes that are no UTF-8 (names reach the
        # system as UTF-16), which no full path can be made of: the name stays as typed.
        for name, absolute in ((b"bad<name.dat", True), (b"what?.dat", True),
                               (b"bad\xff.dat", False)):
            with self.subTest(name=name):
                r = harness.run(harness.answers(2, "in.dat", name), {"in.dat": DATA})
                where = harness.native_path(os.path.realpath(r.directory) + "/").encode()
                self.assertEqual(r.stderr.split(b"\n")[0],
                                 b"numrun: severe (43): file name specification error, "
                                 b"unit 8, file " + (where if absolute else b"") + name)
                self.assertEqual(r.status, 43)
                self.assertEqual(r.files, {"in.dat": DATA})


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class StandardStreamsOfAWindowsParent(unittest.TestCase):
    def test_streams_the_parent_closed_or_never_gave(self):
        P = harness.PROMPT_WINDOW
        rows = [
            # The pipe of a Windows parent: its closed end is a refused read, whose text comes
            # first. (A POSIX pipe's end, as Wine passes it on, is a plain end of input.)
            ("closed-pipe", True, b"numrun: severe (24): end-of-file during read, unit -4, "
                                  b"file CONIN$", P),
            # No standard input: the null device stands for it, which ends at once.
            ("no-input", False, b"numrun: severe (24): end-of-file during read, unit -4, "
                                b"file CONIN$", P),
            # No standard output: the null device, for reading only, so the first prompt is
            # refused and reported.
            ("no-output", True, b"numrun: severe (38): error during write, unit -1, "
                                b"file CONOUT$", b""),
        ]
        for how, text, report, stdout in rows:
            with self.subTest(how=how):
                r = harness.run(harness.answers(2, "in.dat", "out.dat"), {"in.dat": DATA},
                                name="parent_program",
                                args=[how, harness.native_path(harness.program())])
                lines = r.stderr.split(b"\n")
                if text:
                    self.assertTrue(lines[0].startswith(b"numrun: ") and len(lines[0]) > 8,
                                    r.stderr)
                    self.assertNotIn(b"FormatMessage failed", lines[0])
                    lines = lines[1:]
                self.assertEqual(lines[0], report)
                self.assertEqual(lines[1], HEADER)
                self.assertEqual(r.status, int(re.search(rb"\((\d+)\)", report).group(1)))
                self.assertEqual(r.stdout, stdout)
                self.assertEqual(r.files, {"in.dat": DATA})


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class BrokenOutput(unittest.TestCase):
    def test_standard_output_closed_by_its_reader(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            proc = subprocess.Popen(harness.command(), stdin=subprocess.PIPE,
                                    stdout=write_end, stderr=subprocess.PIPE)
            _, stderr = harness.communicate(proc, b"2\n")
        finally:
            os.close(write_end)
        lines = stderr.split(b"\n")
        self.assertTrue(lines[0].startswith(b"numrun: ") and len(lines[0]) > 8, proc.stderr)
        self.assertEqual(lines[1], b"numrun: severe (38): error during write, unit -1, "
                                   b"file CONOUT$")
        self.assertEqual(lines[2], HEADER)
        self.assertEqual(proc.returncode, 38)


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class RefusedCalls(unittest.TestCase):
    """The whole run with one system call on a file refused with a chosen error code: the
    refusals that no real file here gives."""

    def test_each_refusal_has_its_report(self):
        first_line = SLOPES[:SLOPES.index(b"\r\n") + 2]
        count = harness.count_line(len(POINTS))
        rows = [
            # (call, its turn on a file, code, report, unit, platform text?, stdout, out.dat)
            ("write_file", 2, 112, 38, 8, True, count, first_line),  # ERROR_DISK_FULL
            ("read_file", 1, 23, 39, 7, True, b"", b""),  # ERROR_CRC
            ("close_handle", 1, 6, 28, 7, True, count, b""),  # ERROR_INVALID_HANDLE
            ("create_file", 1, 4, 30, 7, False, b"", None),  # ERROR_TOO_MANY_OPEN_FILES
            ("create_file", 1, 15, 42, 7, False, b"", None),  # ERROR_INVALID_DRIVE
            ("create_file", 2, 21, 42, 8, False, b"", None),  # ERROR_NOT_READY
            # Write-protected: made again for reading only, and the first line is refused.
            ("create_file", 2, 19, 47, 8, False, count, b""),
        ]
        for call, turn, code, number, unit, text, stdout, out in rows:
            with self.subTest(call=call, code=code):
                r = harness.run(harness.answers(2, "in.dat", "out.dat"), {"in.dat": DATA},
                                name="windows_fault_run", args=[call, str(turn), str(code)])
                lines = r.stderr.split(b"\n")
                if text:
                    self.assertTrue(lines[0].startswith(b"numrun: ") and len(lines[0]) > 8,
                                    (r.status, r.stderr))
                    self.assertNotIn(b"FormatMessage failed", lines[0])
                    lines = lines[1:]
                name = "in.dat" if unit == 7 else "out.dat"
                where = harness.native_path(os.path.realpath(r.directory) + "/" + name)
                self.assertTrue(lines[0].startswith(f"numrun: severe ({number}): ".encode()))
                self.assertTrue(lines[0].endswith(f", unit {unit}, file {where}".encode()),
                                lines[0])
                self.assertEqual(lines[1], HEADER)
                self.assertEqual(r.status, number)
                self.assertEqual(r.stdout, harness.PROMPTS + stdout)
                self.assertEqual(r.files.get("out.dat"), out)
                self.assertEqual(r.files["in.dat"], DATA)


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class ProcessorExceptions(unittest.TestCase):
    def test_each_exception_code_gives_its_report_and_listing(self):
        rows = [
            (["segv"], 157, "access violation", "touch_invalid", "fault_routines.h"),
            (["divide"], 164, "integer divide by zero", "divide", "fault_routines.h"),
            (["breakpoint"], 159, "breakpoint", "breakpoint", "fault_routines.h"),
            (["step"], 160, "single step", "single_step", "fault_routines.h"),
            (["index"], 161, "array bounds exceeded", "dialogue::bounds_", "run_state.cpp"),
            (["privileged"], 166, "privileged instruction", "privileged",
             "windows_fault_program.cpp"),
            (["trap"], 168, "illegal instruction", "trap", "fault_routines.h"),
            (["overflow"], 170, "stack overflow", "recurse", "fault_routines.h"),
            # Raised through the system's library, whose frames come first: the codes no
            # instruction of a 64-bit program gives, and one of no fault.
            (["raise", "80000002"], 158, "datatype misalignment", None, None),
            (["raise", "C000008C"], 161, "array bounds exceeded", None, None),
            (["raise", "C000008D"], 162, "denormal floating-point operand", None, None),
            (["raise", "C0000092"], 163, "floating stack check", None, None),
            (["raise", "C0000095"], 165, "integer overflow", None, None),
            (["raise", "C0000006"], 167, "in page error", None, None),
            (["raise", "C0000025"], 169, "noncontinuable exception", None, None),
            (["raise", "C0000026"], 171, "invalid disposition", None, None),
            (["raise", "E0000001"], 172, "exception code = 0xe0000001 (-536870911)", None,
             None),
        ]
        for args, number, text, routine, source in rows:
            with self.subTest(args=args):
                r = harness.run(name="windows_fault_program", args=args)
                lines = r.stderr.split(b"\n")
                self.assertEqual(lines[0], f"numrun: severe ({number}): Program Exception - "
                                           f"{text}".encode())
                self.assertEqual(lines[1], HEADER)
                self.assertEqual(r.status, number)
                self.assertEqual(r.stdout, b"")
                listed = frames(r.stderr)
                self.assertLessEqual(len(listed), 20)
                own = [f for f in listed if f[0] == "windows_fault_pro"]
                self.assertTrue(own, r.stderr)
                if routine is not None:
                    # The listing starts at the faulting instruction, in the program's image.
                    self.assertEqual(listed[0][0], "windows_fault_pro", r.stderr)
                    self.assertEqual(listed[0][2], routine[:17], r.stderr)
                    self.assertEqual(listed[0][4], source, r.stderr)
                    self.assertGreater(int(listed[0][3]), 0, r.stderr)
                if number == 170:
                    self.assertEqual(len(listed), 20)  # a deep stack is cut at 20 frames


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class ControlC(unittest.TestCase):
    def test_control_c_at_a_prompt_is_report_200(self):
        p = harness.Piped(files={"in.dat": DATA})
        p.read_until(harness.PROMPT_WINDOW, timeout=60)
        p.send(signal.SIGINT)  # Wine hands it to the console handler as control-C
        r = p.finish(timeout=60)
        self.assertEqual(r.stderr, b"numrun: error (200): program aborting due to control-C "
                                   b"event\n")
        self.assertIn(r.status, ENDED_BY_EVENT)
        self.assertEqual(r.stdout, harness.PROMPT_WINDOW)
        self.assertEqual(r.files, {"in.dat": DATA})

    def test_control_c_with_standard_error_a_full_pipe_nobody_reads(self):
        # The report cannot be written: its write is given up after a while, and the run
        # still ends by the event.
        read_end, write_end = os.pipe()
        try:
            os.set_blocking(write_end, False)
            try:
                while True:
                    os.write(write_end, b"x" * 65536)
            except BlockingIOError:
                pass
            os.set_blocking(write_end, True)
            with tempfile.TemporaryDirectory(prefix="dydx-e2e-") as d:
                proc = subprocess.Popen(harness.command(), cwd=d, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=write_end)
                try:
                    proc.stdin.write(b"2\nCON\ne1.out\n1 2\n")
                    proc.stdin.flush()
                    deadline = time.monotonic() + 60
                    while not os.path.exists(os.path.join(d, "e1.out")):
                        self.assertLess(time.monotonic(), deadline)
                        time.sleep(0.05)
                    proc.send_signal(signal.SIGINT)
                    self.assertIn(proc.wait(timeout=60), ENDED_BY_EVENT)
                finally:
                    proc.kill()
                    proc.wait()
                    proc.stdin.close()
                    proc.stdout.close()
                self.assertEqual(harness._snapshot(d), {"e1.out": b""})
        finally:
            os.close(read_end)
            os.close(write_end)

    def test_control_c_typed_at_the_console(self):
        t = harness.Terminal()
        try:
            t.read_until(b"points for diff.", timeout=60)
            while not t.is_waiting(settle=0.5):  # the console reads (in raw mode) from here
                pass
            t.type(b"\x03")
            self.assertIn(t.wait(timeout=60), ENDED_BY_EVENT)
            self.assertTrue(shown(t.screen).endswith(
                b"numrun: error (200): program aborting due to control-C event"), t.screen)
        finally:
            t.close()


if __name__ == "__main__":
    unittest.main()
