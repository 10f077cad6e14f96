"""The slopes of equally spaced points against published first-derivative convolution
coefficients: for a window of w points the least-squares slope at the centre is
sum(c_i * y_i) / normalisation."""

import math
import os
import random
import unittest

import harness

TABLE = os.path.join(harness.DATA_DIR, "savgol-first-derivative.txt")


def load_table():
    rows = {}
    with open(TABLE) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            width, norm, *coeffs = (int(v) for v in line.split())
            rows[width] = (norm, coeffs)
    return rows


class ConvolutionCoefficients(unittest.TestCase):
    def test_widths_5_to_11(self):
        rows = load_table()
        self.assertEqual(sorted(rows), [5, 7, 9, 11])
        rng = random.Random(11)
        n = 60
        ys = [math.sin(0.3 * i) * 50 + rng.uniform(-1, 1) for i in range(n)]
        points = [(float(i + 1), y) for i, y in enumerate(ys)]
        data = "".join(f"{x!r} {y!r}\n" for x, y in points).encode()
        for width, (norm, coeffs) in rows.items():
            with self.subTest(width=width):
                r = harness.run_dydx(width - 1, "in.dat", "out.dat", files={"in.dat": data})
                self.assertEqual(r.status, 0, r.stderr)
                lines = r.files["out.dat"].split(b"\r\n")[:-1]
                half = width // 2
                self.assertEqual(len(lines), n - 2 * half)
                for k, line in enumerate(lines):
                    c = k + half
                    expected = math.fsum(a * ys[c - half + i] for i, a in enumerate(coeffs)) / norm
                    self.assertEqual(float(line[:24]), points[c][0])
                    got = float(line[24:48])
                    # Fitted about the centre point, the sums hardly cancel: what is left is the
                    # 15 digits of the written field (about 4e-15 relative here).
                    self.assertLessEqual(abs(got - expected), 1e-14 * max(1.0, abs(expected)),
                                         (width, c, got, expected))


if __name__ == "__main__":
    unittest.main()
