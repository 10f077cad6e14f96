"""Ctrl-C during a long dydx.derivative: the fit, which runs with the GIL released, checks for
an interrupt between blocks of centres, so SIGINT ends the call with KeyboardInterrupt within
a fraction of a second instead of when the fit is done."""

import os
import signal
import subprocess
import sys
import time
import unittest

# A fit of minutes: 10^6 points in windows of 40001 points, order 2.
CHILD = r"""
import sys, time
import numpy as np
import dydx
x = np.arange(1_000_000.0)
y = np.sin(x / 1000)
print("fitting", flush=True)
try:
    dydx.derivative(x, y, window=40000, order=2, threads=2)
except KeyboardInterrupt:
    print("interrupted", flush=True)
    sys.exit(0)
print("finished", flush=True)
"""


class Interrupt(unittest.TestCase):
    def test_sigint_raises_keyboard_interrupt_at_once(self):
        for signal_after in (0.3, 1.0):
            with self.subTest(signal_after=signal_after):
                child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE,
                                         text=True, env=os.environ)
                try:
                    self.assertEqual(child.stdout.readline(), "fitting\n")
                    time.sleep(signal_after)
                    sent = time.monotonic()
                    child.send_signal(signal.SIGINT)
                    line = child.stdout.readline()
                    elapsed = time.monotonic() - sent
                    self.assertEqual(line, "interrupted\n")
                    self.assertLess(elapsed, 2.0)
                    self.assertEqual(child.wait(timeout=10), 0)
                finally:
                    child.kill()
                    child.wait()


if __name__ == "__main__":
    unittest.main()
