"""-w auto on Windows under Wine: standard input is copied to a spool file that the system
deletes when its one stream is closed, read and rewound; the run succeeds with the bytes of
the named file's run, and no end of it (success, a refused line, the process killed while
its input still comes) leaves the file in the temporary folder."""

import glob
import os
import re
import signal
import time
import unittest

import harness

LINES = b"".join(b"%d %r\n" % (i, (i % 7) * 0.1 + i * 0.5) for i in range(400))


def spools():
    """The spool files in the temporary folders of the prefix the program runs in."""
    prefix = os.environ.get("WINEPREFIX", os.path.join(harness.BUILD_DIR, "wine-prefix"))
    users = os.path.join(prefix, "drive_c", "users", "*")
    found = set()
    for folder in ("Temp", os.path.join("AppData", "Local", "Temp")):
        found.update(glob.glob(os.path.join(users, folder, ".dydx-input-*")))
    return found


@unittest.skipUnless(harness.WINDOWS, "the Windows build under Wine")
class WindowsSpool(unittest.TestCase):
    def setUp(self):
        self.before = spools()

    def left(self):
        return spools() - self.before

    def test_success_and_a_refused_line(self):
        named = harness.run(b"", {"in.dat": LINES}, args=["-w", "auto", "in.dat"])
        self.assertEqual(named.status, 0, named.stderr)
        for data, status in ((LINES, 0), (LINES + b"1e999x 3\n" + LINES, 59)):
            with self.subTest(status=status):
                r = harness.run(data, args=["-w", "auto"])
                self.assertEqual(r.status, status, r.stderr)
                if status == 0:
                    self.assertEqual(r.stdout, named.stdout)
                    self.assertRegex(r.stderr, rb"^dydx: standard input: -w auto chose -w \d+ "
                                               rb"for col2\r?\n$")
                self.assertEqual(self.left(), set())

    def test_killed_while_the_input_comes(self):
        run = harness.Piped(args=["-w", "auto"])
        run.proc.stdin.write(LINES)
        run.proc.stdin.flush()
        deadline = time.monotonic() + 30
        while not self.left() and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(len(self.left()), 1)  # open, with its name until the close
        run.send(signal.SIGKILL)
        run.finish(timeout=30)
        deadline = time.monotonic() + 30
        while self.left() and time.monotonic() < deadline:
            time.sleep(0.1)  # the server closes the handles of the process that ended
        self.assertEqual(self.left(), set())


if __name__ == "__main__":
    unittest.main()
