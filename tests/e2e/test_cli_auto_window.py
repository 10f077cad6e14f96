"""-w auto reads its input twice: standard input is copied to a file in $TMPDIR whose name is
gone before the run reads it, so that no end of the run (success, a refused line, a signal
while the input still comes) leaves a file behind; the closing note names each series'
window and the one fitted."""

import os
import re
import signal
import tempfile
import unittest

import harness

LINES = b"".join(b"%d %r\n" % (i, (i % 7) * 0.1 + i * 0.5) for i in range(400))


class Spool(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="dydx-spool-")
        self.env = dict(os.environ, TMPDIR=self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def left(self):
        return os.listdir(self.folder.name)

    def test_success_and_a_refused_line(self):
        for data, status in ((LINES, 0), (LINES + b"1e999x 3\n" + LINES, None)):
            with self.subTest(status=status):
                r = harness.run(data, args=["-w", "auto"], env=self.env)
                if status == 0:
                    self.assertEqual(r.status, 0, r.stderr)
                    self.assertRegex(r.stderr, rb"^dydx: standard input: -w auto chose -w \d+ "
                                               rb"for col2\n$")
                else:
                    self.assertNotEqual(r.status, 0)
                self.assertEqual(self.left(), [])

    def test_signal_while_the_input_comes(self):
        for signo in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signo):
                old = os.environ.get("TMPDIR")
                os.environ["TMPDIR"] = self.folder.name
                try:
                    run = harness.Piped(args=["-w", "auto"])
                finally:
                    if old is None:
                        del os.environ["TMPDIR"]
                    else:
                        os.environ["TMPDIR"] = old
                run.proc.stdin.write(LINES)
                run.proc.stdin.flush()
                self.assertTrue(run.is_waiting())
                self.assertEqual(self.left(), [])  # open, and already without a name
                run.send(signo)
                r = run.finish()
                self.assertEqual(r.signal, signo)
                self.assertEqual(self.left(), [])


class Note(unittest.TestCase):
    def test_each_column_then_the_window_fitted(self):
        data = b"".join(b"%d %r %r\n" % (i, (i % 5) * 0.2 + i, (i % 3) * 0.3 - i)
                        for i in range(300))
        r = harness.run(data, args=["-w", "auto", "-y", "2,3"])
        self.assertEqual(r.status, 0, r.stderr)
        self.assertRegex(r.stderr, rb"^dydx: standard input: -w auto chose -w \d+ for col2, "
                                   rb"-w \d+ for col3; fitted all with -w \d+ \(their mean by "
                                   rb"points\)\n$")

    def test_each_key_and_piece(self):
        # Keys a and b interleaved, a gap of 1000 in x after row 300.
        data = b"".join(b"%d %s %r\n" % (i + (1000 if i >= 300 else 0), b"ab"[i % 2:i % 2 + 1],
                                          (i % 5) * 0.2 + i) for i in range(600))
        r = harness.run(data, args=["-w", "auto", "-g", "2", "-y", "3", "--max-gap", "100"])
        self.assertEqual(r.status, 0, r.stderr)
        labels = re.findall(rb"for (col3 key [ab] from x \d+)", r.stderr)
        self.assertEqual(labels, [b"col3 key a from x 0", b"col3 key b from x 1",
                                  b"col3 key a from x 1300", b"col3 key b from x 1301"])
        self.assertIn(b"; fitted all with -w ", r.stderr)


if __name__ == "__main__":
    unittest.main()
