"""The slope kernel inside the real process: 20000 points and a window wide enough to share
the fit among threads give a normal run, and every line carries its own window's slope; the
command line's slopes are the defining loop's bytes for windows of 2 to 2000 points."""

import random
import unittest

import cli_reference
import harness
import reference


def epoch_points(n, seed):
    """x in seconds from 1.7e9 in uneven steps below 2 (one in eight 0), a smooth noisy y."""
    rng = random.Random(seed)
    x, out = 1.7e9, []
    for i in range(n):
        x += 0.0 if rng.randrange(8) == 0 else rng.uniform(0, 2)
        out.append((x, 100 * (i % 500) / 500 + rng.uniform(-1, 1)))
    return out


class ThreadedFitTest(unittest.TestCase):
    def test_parabola_slopes_stand_beside_their_centres(self):
        # y = x^2 at equal spacing: the least-squares slope of a window centred on x is 2x,
        # so a slope written beside another window's abscissa shows at once.
        points = b"".join(b"%r %r\n" % (i / 1000, (i / 1000) ** 2) for i in range(1, 20001))
        r = harness.run_dydx(2000, "in.dat", "out.dat", files={"in.dat": points})
        self.assertEqual(r.stderr, b"")
        self.assertEqual(r.status, 0)
        self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(20000))
        lines = r.files["out.dat"].split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        lines = lines[:-1]
        self.assertEqual(len(lines), 20000 - 2000)
        for k, line in enumerate(lines):
            x, slope = (float(v) for v in line.split())
            self.assertAlmostEqual(x, (k + 1001) / 1000, places=12)
            self.assertLess(abs(slope - 2 * x), 1e-6 * x, line)


    def test_wide_windows_on_epoch_seconds_give_the_defining_bytes(self):
        # Window counts on both sides of the vector lanes' blocks (4, 8, 16 windows), and one
        # input long enough to be shared among several batches and threads.
        rows = [(2, 7), (3, 8), (16, 15), (17, 17), (100, 20000), (1001, 2000), (2000, 1000)]
        for window, windows in rows:
            pts = epoch_points(windows + 2 * (window // 2), window)
            expected = cli_reference.lines(pts, window)
            for threads in ("1", "4"):
                with self.subTest(window=window, threads=threads):
                    r = harness.run(files={"in.dat": reference.data_file(pts)},
                                    args=["-w", str(window), "--threads", threads,
                                          "--format=fields", "in.dat"])
                    self.assertEqual((r.stderr, r.status), (b"", 0))
                    self.assertTrue(r.stdout == expected, "the lines differ from the reference")


if __name__ == "__main__":
    unittest.main()
