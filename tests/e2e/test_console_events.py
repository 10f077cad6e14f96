"""Console events end to end: a real SIGINT, SIGQUIT or SIGHUP sent to a program blocked on a
read of standard input gives the one report line on standard error, no stack listing, and
death by that signal."""

import os
import resource
import signal
import subprocess
import tempfile
import time
import unittest

import harness

# CI may start us with some of these ignored, and an ignored signal stays ignored in our
# children: give the programs under test the default dispositions a terminal would.
for _signo in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP):
    signal.signal(_signo, signal.SIG_DFL)

NO_CORE = {resource.RLIMIT_CORE: 0}  # death by SIGQUIT would otherwise dump core

EVENTS = [
    (signal.SIGINT, b"numrun: error (200): program aborting due to control-C event\n"),
    (signal.SIGQUIT, b"numrun: error (200): program aborting due to control-BREAK event\n"),
    (signal.SIGHUP, b"numrun: error (200): program aborting due to window-CLOSE event\n"),
]

# A program and what it writes on standard output before it blocks on its read.
WAITERS = [
    ("blocking_read_program", b"ready\n"),
    ("dydx", harness.PROMPT_WINDOW),  # dydx itself, waiting at its first prompt
]


class ConsoleEventTest(unittest.TestCase):
    def test_each_event_while_blocked_on_a_read(self):
        for name, ready in WAITERS:
            for signo, report in EVENTS:
                with self.subTest(program=name, signal=signo.name):
                    if harness.EMULATED and signo == signal.SIGQUIT:
                        self.skipTest("qemu-user writes a line of its own for a signal that "
                                      "dumps core")
                    p = harness.Piped(name, rlimits=NO_CORE)
                    p.read_until(ready)
                    p.send(signo)
                    r = p.finish()
                    self.assertEqual(r.stdout, ready)
                    self.assertEqual(r.stderr, report)
                    self.assertEqual(r.status, -signo)

    def test_a_signal_ignored_at_the_start_stays_ignored(self):
        # As under nohup: the hang-up passes unheard, and control-C still ends the run.
        p = harness.Piped("blocking_read_program", ignore_signals=(signal.SIGHUP,))
        p.read_until(b"ready\n")
        p.send(signal.SIGHUP)
        self.assertTrue(p.is_waiting())
        p.send(signal.SIGINT)
        r = p.finish()
        self.assertEqual(r.stderr, EVENTS[0][1])
        self.assertEqual(r.status, -signal.SIGINT)

    def test_an_interrupt_before_the_event_thread_runs(self):
        r = harness.Piped("blocking_read_program", args=["early"]).finish()
        self.assertEqual(r.stderr, EVENTS[0][1])
        self.assertEqual(r.status, -signal.SIGINT)

    def test_standard_error_that_takes_nothing(self):
        # The run is loading points from standard input (CON) into a file it has made when
        # control-C comes. The report goes nowhere, not into the file; standard error that
        # never drains holds up the end for a moment only.
        for kind in ("closed", "a full pipe nobody reads"):
            with self.subTest(kind), tempfile.TemporaryDirectory(prefix="dydx-e2e-") as d:
                read_end, write_end = os.pipe()
                try:
                    filler = fill(write_end) if kind != "closed" else b""
                    status = interrupt_while_loading(d, write_end, closed=kind == "closed")
                    os.close(write_end)
                    write_end = None
                    self.assertEqual(status, -signal.SIGINT)
                    self.assertEqual(read_all(read_end), filler)
                    self.assertEqual(harness._snapshot(d), {"e1.out": b""})
                finally:
                    os.close(read_end)
                    if write_end is not None:
                        os.close(write_end)

    def test_closing_the_terminal_is_the_window_close_event(self):
        # The read in progress fails as the terminal goes, racing the hang-up signal: either
        # way the run ends by the event. Repeated to meet both orders.
        for attempt in range(20):
            with self.subTest(attempt=attempt):
                t = harness.Terminal("dydx")
                try:
                    t.read_until(b"(2,4,6..)")
                    t.type(b"2\n")
                    t.read_until(b"(----.dat)")
                    self.assertEqual(t.hang_up(), -signal.SIGHUP)
                    self.assertEqual(t.files(), {})
                finally:
                    t.close()

    def test_control_c_typed_at_a_terminal(self):
        t = harness.Terminal("dydx")
        try:
            t.read_until(b"(2,4,6..)")
            t.type(b"\x03")
            self.assertEqual(t.wait(), -signal.SIGINT)
            self.assertIn(b"numrun: error (200): program aborting due to control-C event\r\n",
                          t.screen)
        finally:
            t.close()


def fill(fd):
    """Fills the pipe of write end `fd` to the last byte; returns what it holds."""
    os.set_blocking(fd, False)
    held = b""
    try:
        while True:
            held += b"x" * os.write(fd, b"x" * 65536)
    except BlockingIOError:
        pass
    os.set_blocking(fd, True)
    return held


def read_all(fd):
    chunks = []
    while chunk := os.read(fd, 65536):
        chunks.append(chunk)
    return b"".join(chunks)


def interrupt_while_loading(directory, stderr_fd, closed):
    """Starts dydx reading its points from standard input into e1.out, sends control-C once
    the file is made, and returns how the run ended."""
    proc = subprocess.Popen([harness.program()], cwd=directory, stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=stderr_fd,
                            preexec_fn=(lambda: os.close(2)) if closed else None)
    try:
        proc.stdin.write(b"2\nCON\ne1.out\n1 2\n")
        proc.stdin.flush()
        deadline = time.monotonic() + 10
        while not os.path.exists(os.path.join(directory, "e1.out")):
            if time.monotonic() > deadline:
                raise TimeoutError("the output file was never made")
            time.sleep(0.01)
        time.sleep(0.2)  # on to the read of the next pair
        proc.send_signal(signal.SIGINT)
        return proc.wait(timeout=10)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        proc.stdin.close()


if __name__ == "__main__":
    unittest.main()
