"""The accuracy of the written slopes against the exact least-squares slope of each window's
doubles, worked out with rational arithmetic: data a user has (time stamps, day numbers,
wavelengths, uneven and descending abscissae, a large offset, data crossing zero) at window
sizes from 3 to 201 points."""

import decimal
import fractions
import math
import random
import unittest

import harness
import reference

POINTS = 240
WINDOWS = (2, 4, 10, 20, 50, 100, 200)  # the first answer: windows of 3 to 201 points


def _uneven(rng):
    x, xs = 37.0, []
    for _ in range(POINTS):
        x += rng.uniform(0.1, 1.9)
        xs.append(x)
    return xs


def _families():
    """name -> the points of that family."""
    rng = random.Random(9)
    i = range(POINTS)
    uneven = _uneven(rng)
    return {
        # Unix seconds, step 1, a trend with a wave on it.
        "seconds": [(1700000000.0 + k, 20 + 0.5 * k + 3 * math.sin(k / 15)) for k in i],
        # Milliseconds, every quarter of a second.
        "milliseconds": [(1700000000000.0 + 250 * k, 15 + 1e-3 * k + 2e-3 * math.sin(k / 20))
                         for k in i],
        # Day numbers in hundredths of a day (not exact in binary).
        "day numbers": [(2460000 + 0.01 * k, 2 * k + 50 * math.cos(k / 30)) for k in i],
        # Nanometres, a band and a slope under it.
        "wavelengths": [(500 + 0.01 * k, 0.02 * k + math.exp(-((k - 120) / 60) ** 2))
                        for k in i],
        "uneven x": [(x, x * x / 100 + rng.uniform(-0.01, 0.01)) for x in uneven],
        "descending x": [(1e5 - 0.01 * k, 4 * k + 7 * math.sin(k / 11)) for k in i],
        "large y offset": [(0.1 * k, 1e6 + 2 * k + math.sin(k / 5)) for k in i],
        "crossing zero": [(0.05 * (k - 120), 2 * (0.05 * (k - 120)) + math.sin(k / 9) / 2)
                          for k in i],
    }


def _prefix(values):
    sums, total = [fractions.Fraction(0)], fractions.Fraction(0)
    for v in values:
        total += v
        sums.append(total)
    return sums


class ExactWindows:
    """Exact least-squares slopes of the windows of one family, and their condition."""

    def __init__(self, points):
        self.xs = [p[0] for p in points]
        self.ys = [p[1] for p in points]
        xq = [fractions.Fraction(x) for x in self.xs]
        yq = [fractions.Fraction(y) for y in self.ys]
        self.sx, self.sy = _prefix(xq), _prefix(yq)
        self.sxy = _prefix(a * b for a, b in zip(xq, yq))
        self.sxx = _prefix(a * a for a in xq)

    def slope(self, c, half):
        """The exact slope of the window centred on entry c (0-based), and the condition of
        its numerator and denominator: the sum of the magnitudes the fit adds about the
        centre point, over the magnitude of the result. Above 5 the last-place errors of the
        products add up to more than the 15th digit, which says nothing of the method."""
        k, e, n = c - half, c + half + 1, 2 * half + 1
        sx, sy = self.sx[e] - self.sx[k], self.sy[e] - self.sy[k]
        num = self.sxy[e] - self.sxy[k] - sx * sy / n
        den = self.sxx[e] - self.sxx[k] - sx * sx / n
        a, b = self.xs[c], self.ys[c]
        u = [x - a for x in self.xs[k:e]]
        v = [y - b for y in self.ys[k:e]]
        mag_num = math.fsum(abs(p * q) for p, q in zip(u, v)) + abs(sum(u) * sum(v)) / n
        mag_den = math.fsum(p * p for p in u) + sum(u) ** 2 / n
        condition = max(mag_num / abs(num) if num else math.inf, mag_den / den)
        return num / den, condition


def allowed_error(exact, window_points):
    """One unit of the 15th significant digit up to 21 points, 1e-13 relative beyond."""
    if window_points <= 20:
        return fractions.Fraction(10) ** (math.floor(math.log10(abs(exact))) - 14)
    return abs(exact) * fractions.Fraction(1, 10 ** 13)


class SlopeAccuracy(unittest.TestCase):
    def test_slopes_agree_with_the_exact_least_squares_slope(self):
        for name, points in _families().items():
            exact = ExactWindows(points)
            data = reference.data_file(points)
            for window in WINDOWS:
                with self.subTest(family=name, window=window):
                    r = harness.run_dydx(window, "in.dat", "out.dat", files={"in.dat": data})
                    self.assertEqual(r.status, 0, r.stderr)
                    lines = r.files["out.dat"].split(b"\r\n")[:-1]
                    half = window // 2
                    self.assertEqual(len(lines), POINTS - 2 * half)
                    tested = 0
                    for k, line in enumerate(lines):
                        c = k + half
                        want, condition = exact.slope(c, half)
                        if condition > 5:
                            continue
                        tested += 1
                        got = fractions.Fraction(decimal.Decimal(line[24:48].decode().strip()))
                        self.assertLessEqual(abs(got - want), allowed_error(want, window),
                                             (c, line, float(want), condition))
                    # The condition passes over the few windows whose slope is nearly 0.
                    self.assertGreater(tested, 0.9 * len(lines))


if __name__ == "__main__":
    unittest.main()
