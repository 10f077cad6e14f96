"""The command line on 10^6 points, compared in full with the reference, on one thread and
on several."""

import math
import os
import subprocess
import tempfile
import unittest

import cli_reference
import harness


def points(n):
    return [(1.7e9 + 0.01 * i, 100 * math.sin(i / 1000) + (i % 7) * 1e-3) for i in range(n)]


def text_of(pts):
    return "".join(f"{x!r} {y!r}\n" for x, y in pts).encode()


class LargeInputs(unittest.TestCase):
    def test_a_million_points_in_full(self):
        pts = points(10 ** 6)
        expected = cli_reference.lines(pts, 4)
        with tempfile.TemporaryDirectory(prefix="dydx-large-") as directory:
            path = os.path.join(directory, "in.dat")
            with open(path, "wb") as f:
                f.write(text_of(pts))
            for threads in ("1", "4"):
                with self.subTest(threads=threads):
                    r = subprocess.run([harness.program(), "-w", "4", "--threads", threads, "--format=fields",
                                        path],
                                       capture_output=True)
                    self.assertEqual((r.returncode, r.stderr), (0, b""))
                    self.assertTrue(r.stdout == expected, "the lines differ from the reference")
            # To a new file (49 MB): the space reserved ahead of the writes is given back.
            out = os.path.join(directory, "out.dat")
            r = subprocess.run([harness.program(), "-w", "4", "--format=fields", "-o", out, path],
                               capture_output=True)
            self.assertEqual((r.returncode, r.stderr), (0, b""))
            with open(out, "rb") as f:
                self.assertTrue(f.read() == expected, "the file differs from the reference")
            self.assertLess(os.stat(out).st_blocks * 512, len(expected) + 2 ** 20)


if __name__ == "__main__":
    unittest.main()
