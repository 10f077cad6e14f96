"""Whole runs that end normally: the console bytes, the slope file bytes, status 0."""

import math
import random
import unittest

import harness
import reference

LINE = [(1.0, 2.0), (2.0, 4.0), (3.0, 6.0), (4.0, 8.0)]
rng = random.Random(7)
SMOOTH = [(i * 0.25, math.sin(i * 0.25)) for i in range(40)]
MANY = [(float(i), rng.uniform(-1e3, 1e3)) for i in range(20001)]


class NormalRuns(unittest.TestCase):
    def check(self, window, data, loaded, count=None):
        """Runs dydx on `data` (bytes) and compares everything with the reference."""
        r = harness.run_dydx(window, "in.dat", "out.dat", files={"in.dat": data})
        self.assertEqual(r.stderr, b"")
        self.assertEqual(r.status, 0)
        n = len(loaded) if count is None else count
        self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(n))
        self.assertEqual(r.files["in.dat"], data)
        self.assertEqual(r.files["out.dat"], reference.slope_lines(loaded, window))
        return r

    def test_straight_line_gives_its_slope_on_every_line(self):
        r = self.check(2, reference.data_file(LINE), LINE)
        self.assertEqual(r.files["out.dat"],
                         b"   2.00000000000000        2.00000000000000     \r\n"
                         b"   3.00000000000000        2.00000000000000     \r\n")

    def test_window_sizes(self):
        data = reference.data_file(SMOOTH)
        for window in (2, 3, 4, 0, 1, -1, -2, 10, 38, 39, 40, 80, 2147483647, -2147483648):
            with self.subTest(window=window):
                self.check(window, data, SMOOTH)

    def test_one_full_window_gives_one_line(self):
        r = self.check(38, reference.data_file(SMOOTH[:39]), SMOOTH[:39])
        self.assertEqual(r.files["out.dat"].count(b"\r\n"), 1)

    def test_input_shapes(self):
        rows = [
            (b"", []),  # no pairs: count 0, the output file exists and is empty
            (b"\n  \n\t\n", []),
            (b"1 2\n3 4\n5\n", [(1, 2), (3, 4)]),  # the odd value is not a pair
            (b"1.0 2.0 3.0\n4.0 5.0\n", [(1, 2), (4, 5)]),  # a third value is passed over
            (b"1.0\n2.0\n3.0 4.0\n", [(1, 2), (3, 4)]),  # a pair split over lines
            (b"1,2\r\n3,4\r\n5,6", [(1, 2), (3, 4), (5, 6)]),  # CR LF, no final line end
            (b"1.0\n,2.0\n", [(1, 2)]),  # a comma opening the next line is a separator
            (b"1 2\n\x1a\n3 4\n", [(1, 2)]),  # the end-of-file mark
        ]
        for data, loaded in rows:
            with self.subTest(data=data):
                self.check(0, data, [(float(x), float(y)) for x, y in loaded])

    def test_equal_abscissae_give_nan(self):
        # A window of equal x values has every difference from its centre 0: 0 over 0, NaN,
        # never the infinity a rounding residue gave (8.9 left one in raw sums).
        points = [(1.0, 1.0), (1.0, 2.0), (1.0, 3.0), (8.9, 7.0), (8.9, 7.0), (8.9, 1.0)]
        r = self.check(2, reference.data_file(points), points)
        lines = r.files["out.dat"].split(b"\r\n")
        self.assertEqual([line[24:].strip() == b"NaN" for line in lines[:4]],
                         [True, False, False, True])
        self.assertNotIn(b"Infinity", r.files["out.dat"])

    def test_at_most_20000_pairs_are_loaded(self):
        for n in (20000, 20001):
            with self.subTest(pairs=n):
                self.check(2, reference.data_file(MANY[:n]), MANY[:20000])

    def test_the_pairs_after_the_20000th_are_never_read(self):
        # A refused value after the last loaded pair would end the run if it were read.
        data = reference.data_file(MANY[:20000]) + b"x y\n"
        self.check(2, data, MANY[:20000])


if __name__ == "__main__":
    unittest.main()
