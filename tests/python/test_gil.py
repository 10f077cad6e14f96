"""A long dydx.derivative leaves the GIL to other Python threads while it fits, and never runs
on more threads than the command line would (64), however many are asked for."""

import os
import threading
import time
import unittest

import numpy as np

import dydx


def threads_of_this_process():
    return len(os.listdir("/proc/self/task"))


class WhileFitting(unittest.TestCase):
    def test_other_threads_run_and_the_threads_are_capped(self):
        x = np.arange(400_000.0)
        y = np.sin(x / 1000)
        fitting = threading.Event()
        samples = []

        def watch():
            fitting.wait()
            while fitting.is_set():
                samples.append(threads_of_this_process())
                time.sleep(0.001)

        watcher = threading.Thread(target=watch)
        watcher.start()
        before = threads_of_this_process()
        fitting.set()
        start = time.monotonic()
        dydx.derivative(x, y, window=8001, order=2, threads=10 ** 9)
        elapsed = time.monotonic() - start
        fitting.clear()
        watcher.join()
        # The watcher sampled about once a millisecond through the fit, not once at its end.
        self.assertGreater(len(samples), elapsed * 1000 / 10, (len(samples), elapsed))
        self.assertLessEqual(max(samples), before + 64)


if __name__ == "__main__":
    unittest.main()
