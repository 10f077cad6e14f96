"""Ctrl-C during a long fit: the fit, which runs with the GIL released, checks for an interrupt
between blocks of about 20 ms, so SIGINT ends the call with KeyboardInterrupt within a
fraction of a second instead of when the fit is done: windows of points, a span on clustered
x (where one window holds half the points, so blocks sized by the mean window would run for
minutes), and dydx.slopes."""

import os
import signal
import subprocess
import sys
import time
import unittest

CHILD = r"""
import sys
import numpy as np
import dydx
FIT
print("fitting", flush=True)
try:
    fit()
except KeyboardInterrupt:
    print("interrupted", flush=True)
    sys.exit(0)
print("finished", flush=True)
"""

# Each a fit of minutes on two threads.
FITS = {
    "window of points": """
x = np.arange(1_000_000.0)
y = np.sin(x / 1000)
fit = lambda: dydx.derivative(x, y, window=40000, order=2, threads=2)
""",
    "span on clustered x": """
x = np.concatenate([np.linspace(0.0, 1e-6, 500_000), np.linspace(1.0, 1e6, 500_000)])
y = np.sin(x)
fit = lambda: dydx.derivative(x, y, span=1.0, order=2, edges="shrink", threads=2)
""",
    "slopes": """
x = np.arange(4_000_000.0)
y = np.sin(x / 1000)
fit = lambda: dydx.slopes(x, y, 100_001, threads=2)
""",
}


class Interrupt(unittest.TestCase):
    def test_sigint_raises_keyboard_interrupt_at_once(self):
        for name, fit in FITS.items():
            for signal_after in (0.3, 1.0):
                with self.subTest(fit=name, signal_after=signal_after):
                    child = subprocess.Popen(
                        [sys.executable, "-c", CHILD.replace("FIT", fit)],
                        stdout=subprocess.PIPE, text=True, env=os.environ)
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
