"""Severe reports end to end: the report line, the stack listing after it, and the exit
status, from processor exceptions, an out-of-range table index and reports on a connection;
and the normal end, which writes nothing."""

import os
import re
import select
import subprocess
import time
import unittest

import harness

HEADER = b"Image              PC        Routine            Line        Source             "
FRAME = re.compile(rb"^(.{17})  ([0-9A-F]{8})  (.{17})  (.{10})  (.+)$")
# The exceptions that the emulated build's processor (64-bit Arm) never raises.
ARM_HAS_NO = {"divide": "Arm's integer divide gives 0 for a zero divisor, with no exception",
              "step": "Arm has no trap flag that a program sets for itself"}


def frames(listing_lines):
    """The frame lines parsed into (image, routine, line, source), blanks stripped."""
    parsed = []
    for line in listing_lines:
        m = FRAME.match(line)
        if not m:
            raise AssertionError(f"not a frame line: {line!r}")
        image, _, routine, number, source = (g.strip() for g in m.groups())
        parsed.append((image.decode(), routine.decode(), number.decode(), source.decode()))
    return parsed


class SevereReportTest(unittest.TestCase):
    def check_listing(self, lines, first_own_routine, source):
        """After the report line: the exact header, at most 20 frames, and among them our own
        routine with its source file and a line number."""
        self.assertEqual(lines[0], HEADER)
        listed = frames(lines[1:])
        self.assertLessEqual(len(listed), 20)
        own = [f for f in listed if f[0] in ("fault_program", "report_program")]
        self.assertTrue(own, listed)
        self.assertEqual(own[0][1], first_own_routine, listed)
        self.assertEqual(own[0][3], source, listed)
        self.assertRegex(own[0][2], r"^[0-9]+$")
        return listed

    def test_processor_exceptions(self):
        rows = [
            # argument, report line, the first of our frames (where the listing starts)
            ("index", b"numrun: severe (161): Program Exception - array bounds exceeded",
             "dialogue::bounds_", "run_state.cpp"),
            ("segv", b"numrun: severe (157): Program Exception - access violation",
             "touch_invalid", "fault_routines.h"),
            ("overflow", b"numrun: severe (170): Program Exception - stack overflow",
             "recurse", "fault_routines.h"),
            ("divide", b"numrun: severe (164): Program Exception - integer divide by zero",
             "divide", "fault_routines.h"),
            ("trap", b"numrun: severe (168): Program Exception - illegal instruction",
             "trap", "fault_routines.h"),
            ("breakpoint", b"numrun: severe (159): Program Exception - breakpoint",
             "breakpoint", "fault_routines.h"),
            ("step", b"numrun: severe (160): Program Exception - single step",
             "single_step", "fault_routines.h"),
            ("bus", b"numrun: severe (167): Program Exception - in page error",
             "bus_error", "fault_program.cpp"),
            # Raised through the C library, whose frames come first.
            ("sys", b"numrun: severe (172): Program Exception - exception code = 0x1f (31)",
             "bad_call", "fault_program.cpp"),
        ]
        for arg, report, routine, source in rows:
            with self.subTest(arg):
                if harness.EMULATED and arg in ARM_HAS_NO:
                    self.skipTest(ARM_HAS_NO[arg])
                r = harness.run(name="fault_program", args=[arg])
                number = int(re.search(rb"\((\d+)\)", report).group(1))
                self.assertEqual(r.status, number)
                self.assertEqual(r.stdout, b"")
                self.assertTrue(r.stderr.endswith(b"\n"))
                lines = r.stderr[:-1].split(b"\n")
                self.assertEqual(lines[0], report)
                listed = self.check_listing(lines[1:], routine, source)
                if arg == "index":  # the table access and the routine that made it follow
                    self.assertIn(("fault_program", "read_at"),
                                  [(f[0], f[1]) for f in listed])
                if arg == "overflow":  # a deep stack is cut at 20 frames
                    self.assertEqual(len(listed), 20)

    def test_a_fault_inside_the_allocator_is_still_reported(self):
        # Every allocation after the fault waits for ever, as on a lock the fault left held:
        # the report line must be out before anything allocates; the listing may then hang.
        proc = subprocess.Popen([harness.program("fault_program"), "allocator"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            seen, deadline = b"", time.monotonic() + 10
            while b"\n" not in seen and time.monotonic() < deadline:
                if select.select([proc.stderr], [], [], 0.1)[0]:
                    chunk = os.read(proc.stderr.fileno(), 4096)
                    if not chunk:
                        break
                    seen += chunk
        finally:
            proc.kill()
            proc.wait()
            proc.stderr.close()
        self.assertEqual(seen.split(b"\n")[0],
                         b"numrun: severe (157): Program Exception - access violation")

    def test_report_on_a_connection(self):
        rows = [
            # arguments, the lines before the listing, exit status
            (["severe", "29"],
             [b"numrun: severe (29): file not found, unit -4, file CONIN$"], 29),
            (["severe", "41"], [b"numrun: severe (41): insufficient virtual memory"], 41),
            # The platform's text for the connection's last error comes first.
            (["severe", "39", "32"],
             [b"numrun: Broken pipe",
              b"numrun: severe (39): error during read, unit -4, file CONIN$"], 39),
            (["severe", "39", "5000"],
             [b"numrun: FormatMessage failed for sysmem message number 5000",
              b"numrun: severe (39): error during read, unit -4, file CONIN$"], 39),
        ]
        for args, before, status in rows:
            with self.subTest(args):
                r = harness.run(name="report_program", args=args)
                self.assertEqual(r.status, status)
                self.assertEqual(r.stdout, b"")
                lines = r.stderr[:-1].split(b"\n")
                self.assertEqual(lines[:len(before)], before)
                # The listing starts at the place of the report, not inside the reporting.
                self.check_listing(lines[len(before):], "main", "report_program.cpp")

    def test_stop_run_writes_nothing(self):
        r = harness.run(name="report_program", args=["stop"])
        self.assertEqual((r.stdout, r.stderr, r.status), (b"", b"", 0))


if __name__ == "__main__":
    unittest.main()
