"""dydx.slopes beside the independent reference of the fit and beside the real binary (its
command line and its dialogue) on the same points: the same bits, window by window, for every
edge mode and every thread count."""

import math
import random
import unittest

import numpy as np

import dydx
import harness
import reference

rng = random.Random(18)
SMOOTH = [(0.05 * i, math.sin(0.05 * i) + 1e-3 * math.cos(1.85 * i)) for i in range(60)]
# Unix seconds in hundredths, a large y offset: raw sums would cancel here.
FAR = [(1.7e9 + 0.01 * i + rng.uniform(0, 1e-3), 2e8 + 0.5 * i + rng.uniform(-1, 1))
       for i in range(60)]
# Uneven, descending x: windows of 1001 points need more than 2002 of them.
WIDE = [(-0.37 * i - rng.random(), rng.uniform(-1e3, 1e3)) for i in range(1500)]
SPECIAL = [(x, math.nan if i == 10 else -math.inf if i == 45 else y)
           for i, (x, y) in enumerate(SMOOTH)]
SPECIAL[30] = (math.inf, SPECIAL[30][1])
POINTS = {"smooth": SMOOTH, "far": FAR, "wide": WIDE, "special": SPECIAL,
          "tiny": SMOOTH[:5], "one window": FAR[:11]}

# (points, window, edges)
ROWS = [
    ("smooth", 2, "none"),
    ("smooth", 3, "none"),
    ("smooth", 10, "none"),
    ("smooth", 2, "interp"),
    ("wide", 1000, "none"),
    ("wide", 1000, "interp"),
    ("far", 4, "none"),
    ("far", 10, "interp"),
    ("special", 4, "none"),
    ("special", 4, "interp"),
    ("tiny", 10, "none"),
    ("tiny", 10, "interp"),
    ("one window", 10, "none"),
    ("one window", 10, "interp"),
]


def expected_slopes(points, window, edges):
    """The reference's slopes, each edge point given its nearest full window's."""
    full = [s for _, s in reference.centred_slopes(points, window // 2)]
    if edges == "interp" and full:
        half = window // 2
        return [full[0]] * half + full + [full[-1]] * half
    return full


def bits(values):
    """Each slope's bits, NaN as one value whatever its sign and payload."""
    return [b"NaN" if math.isnan(v) else np.float64(v).tobytes() for v in values]


def slopes_of(points, window, **kw):
    x, y = (np.array(v, dtype=np.float64) for v in zip(*points)) if points else ([], [])
    return dydx.slopes(x, y, window, **kw)


class AgainstReference(unittest.TestCase):
    def test_table(self):
        for family, window, edges in ROWS:
            with self.subTest(points=family, window=window, edges=edges):
                points = POINTS[family]
                got = slopes_of(points, window, edges=edges)
                self.assertEqual(got.dtype, np.float64)
                self.assertEqual(bits(got), bits(expected_slopes(points, window, edges)))

    def test_every_thread_count_gives_the_same_bits(self):
        # Work enough for every thread: windows of 1001 points, and 2 * 10^6 short windows.
        few_points = np.arange(20000) * 1e-3
        many_points = 1.7e9 + np.arange(2_000_000) * 0.01
        for x, y, window in ((few_points, np.sin(few_points), 1000),
                             (many_points, np.cos(many_points), 4)):
            one = dydx.slopes(x, y, window, threads=1)
            half = window // 2
            points = list(zip(x.tolist(), y.tolist()))
            for i in range(0, len(one), len(one) // 37):  # windows spread over every share
                self.assertEqual(bits([one[i]]), bits(
                    [s for _, s in reference.centred_slopes(points[i:i + 2 * half + 1], half)]))
            for threads in [None, *range(2, 17)]:
                with self.subTest(window=window, threads=threads):
                    got = dydx.slopes(x, y, window, threads=threads)
                    self.assertEqual(got.tobytes(), one.tobytes())


def command_line_slopes(points, window, edges):
    """The slopes the command line writes for the points, read back from its exact csv."""
    r = harness.run(args=["-w", str(window), "--format", "csv", "--edges", edges, "in.dat"],
                    files={"in.dat": reference.data_file(points)})
    if r.status != 0:
        raise AssertionError(f"status {r.status}: {r.stderr!r}")
    header, *lines = r.stdout.decode().splitlines()
    assert header == "x,dydx", header
    return [float(line.split(",")[1]) for line in lines]


# The command line takes x in non-decreasing order and a NaN as a missing value: beside it the
# wide and special families stand in that order, with an infinite y and x in place of the NaN.
ORDERED_SPECIAL = [(x, math.inf if i == 10 else -math.inf if i == 45 else y)
                   for i, (x, y) in enumerate(SMOOTH)]
ORDERED_SPECIAL[-1] = (math.inf, ORDERED_SPECIAL[-1][1])
IN_ORDER = {**POINTS, "wide": sorted(WIDE), "special": ORDERED_SPECIAL}


class AgainstTheCommandLine(unittest.TestCase):
    def test_table(self):
        for family, window, edges in ROWS:
            with self.subTest(points=family, window=window, edges=edges):
                points = IN_ORDER[family]
                self.assertEqual(bits(slopes_of(points, window, edges=edges)),
                                 bits(command_line_slopes(points, window, edges)))


class AgainstTheDialogue(unittest.TestCase):
    def test_slope_files_hold_the_module_slopes(self):
        # The dialogue writes each slope in a 24-column field beside its centre's abscissa.
        for family, window in (("smooth", 2), ("smooth", 10), ("far", 4), ("wide", 1000)):
            with self.subTest(points=family, window=window):
                points = POINTS[family]
                r = harness.run_dydx(window, "in.dat", "out.dat",
                                     files={"in.dat": reference.data_file(points)})
                self.assertEqual(r.status, 0, r.stderr)
                centres = [x for x, _ in points[window // 2:len(points) - window // 2]]
                lines = [reference.double_field(x) + reference.double_field(s) + b"\r\n"
                         for x, s in zip(centres, slopes_of(points, window).tolist())]
                self.assertEqual(r.files["out.dat"], b"".join(lines))


if __name__ == "__main__":
    unittest.main()
