"""A whole run on the smallest useful input: prompts, count line, slope file, status 0."""

import unittest

import harness


class SmokeTest(unittest.TestCase):
    def test_straight_line(self):
        r = harness.run_dydx(2, "in.dat", "out.dat",
                             files={"in.dat": b"1 2\n2 4\n3 6\n4 8\n"})
        self.assertEqual(r.stderr, b"")
        self.assertEqual(r.status, 0)
        self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(4))
        self.assertIn("out.dat", r.files)


if __name__ == "__main__":
    unittest.main()
