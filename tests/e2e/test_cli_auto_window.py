"""-w auto (and -w auto-local) reads its input twice: standard input is copied to a file in $TMPDIR whose name is
gone before the run reads it, so that no end of the run (success, a refused line, a signal
while the input still comes) leaves a file behind; the closing note names each series'
window, and each series (y column, key, gap piece) is fitted with its own: the bytes of -w at
that window on that series alone."""

import math
import os
import random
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
    def test_each_column(self):
        data = b"".join(b"%d %r %r\n" % (i, (i % 5) * 0.2 + i, (i % 3) * 0.3 - i)
                        for i in range(300))
        r = harness.run(data, args=["-w", "auto", "-y", "2,3"])
        self.assertEqual(r.status, 0, r.stderr)
        self.assertRegex(r.stderr, rb"^dydx: standard input: -w auto chose -w \d+ for col2, "
                                   rb"-w \d+ for col3\n$")

    def test_each_key_and_piece(self):
        # Keys a and b interleaved, a gap of 1000 in x after row 300.
        data = b"".join(b"%d %s %r\n" % (i + (1000 if i >= 300 else 0), b"ab"[i % 2:i % 2 + 1],
                                          (i % 5) * 0.2 + i) for i in range(600))
        r = harness.run(data, args=["-w", "auto", "-g", "2", "-y", "3", "--max-gap", "100"])
        self.assertEqual(r.status, 0, r.stderr)
        labels = re.findall(rb"for (col3 key [ab] from x \d+)", r.stderr)
        self.assertEqual(labels, [b"col3 key a from x 0", b"col3 key b from x 1",
                                  b"col3 key a from x 1300", b"col3 key b from x 1301"])
        self.assertNotIn(b"fitted all", r.stderr)


def series_file(rows=6000, gap_after=3000):
    """Keys a and b interleaved, each x rising by uneven steps, a gap of 5000 after
    `gap_after` rows; three y columns of unlike noise and shape (the third missing now and
    then), so that their series choose unlike windows. About 400 KB: two chunks."""
    rng = random.Random(31)
    x = {"a": 0.0, "b": 0.5}
    lines = []
    for i in range(rows):
        key = "ab"[i % 2]
        x[key] += rng.expovariate(1.0) + (5000 if i in (gap_after, gap_after + 1) else 0)
        u = x[key] / 9000
        y1 = math.sin(6 * u) + 0.01 * rng.gauss(0, 1)
        y2 = math.sin(6 * u) + 0.3 * rng.gauss(0, 1)
        y3 = "nan" if i % 7 == 0 else repr(math.tanh((u - 0.2) / 0.03) + 0.05 * rng.gauss(0, 1))
        lines.append(f"{x[key]!r} {key} {y1!r} {y2!r} {y3}\n")
    return "".join(lines).encode()


class OwnWindows(unittest.TestCase):
    DATA = series_file()
    ARGS = ["-g", "2", "--max-gap", "1000"]

    def cells(self, stdout, column):
        """Each line's key, x and the column's estimate (the column counted from 0)."""
        rows = [line.split(b"\t") for line in stdout.splitlines()[1:]]
        return [(r[0], float(r[1]), r[2 + column]) for r in rows if r[2 + column]]

    def test_each_series_as_its_window_alone(self):
        files = {"in.dat": self.DATA}
        # Two columns, the second with missing values: 8 series, as many as the note names.
        auto = harness.run(b"", files, args=["-w", "auto", "-y", "3,5", *self.ARGS, "in.dat"])
        self.assertEqual(auto.status, 0, auto.stderr)
        chosen = re.findall(rb"-w (\d+) for col(\d) key ([ab]) from x ([0-9.e+-]+)", auto.stderr)
        self.assertEqual(len(chosen), 8)  # 2 columns, 2 keys, 2 pieces
        self.assertGreater(len({w for w, *_ in chosen}), 3)
        starts = {}
        for window, column, key, start in chosen:
            starts.setdefault((int(column), key), []).append((float(start), window))
        for (column, key), pieces in starts.items():
            for i, (start, window) in enumerate(pieces):
                end = pieces[i + 1][0] if i + 1 < len(pieces) else math.inf
                with self.subTest(column=column, key=key, start=start, window=window):
                    alone = harness.run(b"", files, args=["-w", window.decode(), "-y",
                                                          str(column), *self.ARGS, "in.dat"])
                    self.assertEqual(alone.status, 0, alone.stderr)

                    def piece(cells):
                        return [c for c in cells if c[0] == key and start <= c[1] < end]
                    got = piece(self.cells(auto.stdout, 0 if column == 3 else 1))
                    self.assertGreater(len(got), 100)
                    self.assertEqual(got, piece(self.cells(alone.stdout, 0)))

    def test_threads_and_standard_input(self):
        files = {"in.dat": self.DATA}
        base = ["-w", "auto", "-y", "3,4,5", *self.ARGS]
        one = harness.run(b"", files, args=[*base, "--threads", "1", "in.dat"])
        self.assertEqual(one.status, 0, one.stderr)
        # Reads of 997 bytes: chunk edges anywhere, the pieces and keys cut across them.
        for name, args, stdin in (("dydx", ["--threads", "4", "in.dat"], b""),
                                  ("dydx", ["--threads", "3"], self.DATA),
                                  ("cli_chunk_program", ["997", "--threads", "3"], self.DATA)):
            with self.subTest(name=name, args=args):
                read = args[:1] if name == "cli_chunk_program" else []
                other = harness.run(stdin, files, name=name,
                                    args=[*read, *base, *args[len(read):]])
                self.assertEqual(other.status, 0, other.stderr)
                self.assertEqual(other.stdout, one.stdout)
                self.assertEqual(other.stderr.split(b": ", 2)[2], one.stderr.split(b": ", 2)[2])


class Columns(unittest.TestCase):
    def test_columns_without_keys_each_at_its_own_window(self):
        # Columns that choose unlike windows, no key: each column's lines at their own x
        # (the first centres of a narrow window come before a wide one's), as it alone.
        data = series_file(rows=3000).replace(b" a ", b" ").replace(b" b ", b" ")
        lines = [line for i, line in enumerate(data.splitlines(True)) if i % 2 == 0]
        files = {"in.dat": b"".join(lines)}
        auto = harness.run(b"", files, args=["-w", "auto", "-y", "2,3", "in.dat"])
        self.assertEqual(auto.status, 0, auto.stderr)
        chosen = re.findall(rb"-w (\d+) for col(\d)", auto.stderr)
        self.assertEqual(len({w for w, _ in chosen}), 2, auto.stderr)
        rows = [line.split(b"\t") for line in auto.stdout.splitlines()[1:]]
        for k, (window, _) in enumerate(chosen):
            alone = harness.run(b"", files, args=["-w", window.decode(), "-y", str(k + 2),
                                                  "in.dat"])
            got = [b"\t".join((r[0], r[1 + k])) for r in rows if r[1 + k]]
            self.assertEqual(got, alone.stdout.splitlines()[1:], window)


class AutoLocal(unittest.TestCase):
    def test_note_quiet_and_span_refused(self):
        data = b"".join(b"%d %r\n" % (i, math.exp(-((i - 1500) / 40) ** 2) + (i % 7) * 0.001)
                        for i in range(3000))
        r = harness.run(data, args=["-w", "auto-local", "--order", "2"])
        self.assertEqual(r.status, 0, r.stderr)
        self.assertRegex(r.stderr, rb"^dydx: standard input: -w auto-local chose -w \d+ for "
                                   rb"col2 \(windows \d+ to \d+ along it\)\n$")
        quiet = harness.run(data, args=["-w", "auto-local", "--order", "2", "-q"])
        self.assertEqual((quiet.stdout, quiet.stderr), (r.stdout, b""))
        refused = harness.run(data, args=["--span", "auto-local"])
        self.assertEqual(refused.status, 2)
        self.assertIn(b"--span: 'auto-local' is not taken: a window per centre counts points "
                      b"(-w auto-local)", refused.stderr)


if __name__ == "__main__":
    unittest.main()
