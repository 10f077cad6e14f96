"""Console events end to end: a real SIGINT, SIGQUIT or SIGHUP sent to a program blocked on a
read of standard input gives the one report line on standard error, no stack listing, and
death by that signal."""

import resource
import signal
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


if __name__ == "__main__":
    unittest.main()
