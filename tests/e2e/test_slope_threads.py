"""The slope kernel inside the real process: 20000 points and a window wide enough to share
the fit among threads give a normal run, and every line carries its own window's slope."""

import unittest

import harness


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


if __name__ == "__main__":
    unittest.main()
