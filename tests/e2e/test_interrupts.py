"""Console interrupts at random moments of a long run (20000 points, a wide window, the slopes
written to a file): each run that the signal reaches ends with the one line of report 200 and
death by that signal, and the output file, when it has been made, holds whole lines only, the
first lines of the run's normal output."""

import concurrent.futures
import math
import random
import resource
import signal
import time
import unittest

import harness
import reference

# CI may start us with some of these ignored, and an ignored signal stays ignored in our
# children: give the runs the default dispositions a terminal would.
for _signo in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP):
    signal.signal(_signo, signal.SIG_DFL)

NO_CORE = {resource.RLIMIT_CORE: 0}  # death by SIGQUIT would otherwise dump core
WINDOW = 400
POINTS = [(float(i), math.sin(i / 300.0)) for i in range(1, 20001)]
FILES = {"in.dat": reference.data_file(POINTS)}
ANSWERS = harness.answers(WINDOW, "in.dat", "out.dat")
EVENTS = {
    signal.SIGINT: b"numrun: error (200): program aborting due to control-C event\n",
    signal.SIGQUIT: b"numrun: error (200): program aborting due to control-BREAK event\n",
    signal.SIGHUP: b"numrun: error (200): program aborting due to window-CLOSE event\n",
}
RUNS_PER_SIGNAL = 12


def start():
    """A run waiting at its first prompt, its console-event handling in place."""
    p = harness.Piped("dydx", files=FILES, rlimits=NO_CORE)
    p.read_until(harness.PROMPT_WINDOW)
    return p


def timed_normal_run():
    p = start()
    began = time.monotonic()
    p.proc.stdin.write(ANSWERS)
    p.proc.stdin.flush()
    r = p.finish(timeout=120)
    return r, time.monotonic() - began


class InterruptTest(unittest.TestCase):
    def test_signals_at_random_moments(self):
        normal, duration = timed_normal_run()
        self.assertEqual((normal.status, normal.stderr), (0, b""))
        full = normal.files["out.dat"]
        self.assertEqual(len(full), (20000 - 2 * (WINDOW // 2)) * 50)
        rng = random.Random(20000)
        plans = [(signo, rng.uniform(0, duration))
                 for signo in EVENTS for _ in range(RUNS_PER_SIGNAL)]
        if harness.EMULATED:  # qemu-user writes a line of its own for a signal that dumps core
            plans = [plan for plan in plans if plan[0] != signal.SIGQUIT]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            outcomes = list(pool.map(lambda plan: self.interrupt(full, *plan), plans))
        reached = [o for o in outcomes if o is not None]
        print(f"\ninterrupts: {len(plans)} runs of {duration:.2f} s, {len(reached)} reached by "
              f"the signal, output lines left: {sorted(reached)}")
        self.assertTrue(reached, "no signal reached a run")

    def interrupt(self, full, signo, delay):
        """The lines left in the output file (-1: none made), or None when the run had ended
        before the signal came."""
        p = start()
        p.proc.stdin.write(ANSWERS)
        p.proc.stdin.flush()
        time.sleep(delay)
        if p.proc.poll() is None:
            p.send(signo)  # the run may still end first: a signal to an ended run does nothing
        r = p.finish(timeout=120)
        if r.status == 0:
            self.assertEqual((r.stderr, r.files["out.dat"]), (b"", full))
            return None
        where = f"{signo.name} after {delay:.3f} s"
        self.assertEqual(r.status, -signo, where)
        self.assertEqual(r.stderr, EVENTS[signo], where)
        self.assertEqual(r.files.get("in.dat"), FILES["in.dat"], where)
        out = r.files.get("out.dat")
        if out is None:
            return -1
        self.assertEqual(len(out) % 50, 0, where)
        self.assertEqual(out, full[:len(out)], where)
        return len(out) // 50


if __name__ == "__main__":
    unittest.main()
