"""The fit family against exact rational least squares on each window's doubles: data far
from zero (epoch seconds with jitter, Julian days at minute steps), uneven steps, tiny x, y
far from zero (101325 + sin), evenly spaced x whose windows share one factorisation; orders 1
to 4, every derivative up to the order, windows of 5 to 101 points and spans, every edge
rule. Each estimate must lie within 1e-11 x (sum_j |w_j| |y_j - y_i| + [d = 0] |y_i|) of the
exact one, w_j the exact weights of the estimate (it equals sum_j w_j y_j), and each standard
error within 1e-6 of the exact one, relatively. The estimates come from
tests/programs/fit_estimate_program, through estimate_series and through the ring (the same
bits), with and without the errors (the same estimates)."""

import fractions
import math
import random
import subprocess
import unittest

import harness

POINTS = 150
# Windows taken in turn: half widths (5, 21 and 101 points) and spans (in steps of the data).
WINDOWS = (("window", 2), ("window", 10), ("window", 50), ("span", 16.5), ("span", 61.0))
EDGES = ("none", "interp", "shrink")


def _families():
    """name -> (x, y, the mean step of x)."""
    rng = random.Random(21)
    k = range(POINTS)
    noise = [rng.uniform(-1e-3, 1e-3) for _ in k]
    uneven, at = [], 37.0
    for _ in k:
        at += rng.uniform(0.1, 1.9)
        uneven.append(at)
    return {
        "epoch seconds": ([1.7e9 + i + rng.uniform(-0.01, 0.01) for i in k],
                          [20 + 0.5 * i + 3 * math.sin(i / 15) + noise[i] for i in k], 1.0),
        "julian days": ([2460000 + i / 1440 for i in k],
                        [2 * math.cos(i / 20) + noise[i] for i in k], 1 / 1440),
        "uneven x": (uneven, [x * x / 100 + math.sin(x / 9) + noise[i]
                              for i, x in enumerate(uneven)], 1.0),
        "tiny x": ([1e-9 * (i + rng.uniform(-0.2, 0.2)) for i in k],
                   [math.sin(i / 10) + noise[i] for i in k], 1e-9),
        "pressure": ([0.5 * i for i in k], [101325 + math.sin(i / 7) + noise[i] for i in k], 0.5),
        # Integer seconds: the interior windows have the same abscissae bit for bit.
        "even seconds": ([1.7e9 + i for i in k], [101325 + math.sin(i / 9) + noise[i] for i in k],
                         1.0),
    }


def _ints(values):
    """The doubles as integers over one power-of-two denominator: (numerators, denominator)."""
    ratios = [fractions.Fraction(v) for v in values]
    d = max(r.denominator for r in ratios)
    return [r.numerator * (d // r.denominator) for r in ratios], d


def _solve(a, rhs):
    """a (cols x cols) q = each column of rhs, exactly (Gauss-Jordan on fractions)."""
    n = len(a)
    m = [[fractions.Fraction(v) for v in row] + [fractions.Fraction(r[k]) for r in rhs]
         for k, row in enumerate(a)]
    for c in range(n):
        p = next(r for r in range(c, n) if m[r][c] != 0)
        m[c], m[p] = m[p], m[c]
        inv = 1 / m[c][c]
        m[c] = [v * inv for v in m[c]]
        for r in range(n):
            if r != c and m[r][c] != 0:
                f = m[r][c]
                m[r] = [a - f * b for a, b in zip(m[r], m[c])]
    return [[m[k][n + j] for k in range(n)] for j in range(len(rhs))]


def exact(xs, ys, lo, hi, anchor, centre, order, derivative):
    """The exact estimate, its error bound's scale and its standard error (None when there
    is no residual to measure), or None when the window has fewer than order + 1 distinct x."""
    cols = order + 1
    pts = range(lo, hi + 1)
    if len({xs[j] for j in pts}) < cols:
        return None
    du, dx = _ints([xs[j] - 0.0 for j in pts] + [xs[anchor], xs[centre]])
    ua, uc = du[-2], du[-1]
    u = [v - ua for v in du[:-2]]  # x_j - x_anchor, times dx
    dv, dy = _ints([ys[j] for j in pts] + [ys[anchor]])
    v = [val - dv[-1] for val in dv[:-1]]  # y_j - y_anchor, times dy
    power = [sum(uj ** k for uj in u) for k in range(2 * order + 1)]
    a = [[power[r + c] for c in range(cols)] for r in range(cols)]
    # g: the derivative-th derivative of t^m at t = x_centre - x_anchor, in u's units.
    t = uc - ua
    g = [0] * cols
    for m_ in range(derivative, cols):
        g[m_] = math.perm(m_, derivative) * t ** (m_ - derivative)
    vty = [sum(uj ** m_ * vj for uj, vj in zip(u, v)) for m_ in range(cols)]
    q, c = _solve(a, [g, vty])
    w = [sum(uj ** m_ * q[m_] for m_ in range(cols)) for uj in u]  # weights of v (units dx^-d)
    scale = fractions.Fraction(dx) ** derivative / dy
    estimate = sum(wj * vj for wj, vj in zip(w, v)) * scale
    yc = fractions.Fraction(ys[centre])
    ya = fractions.Fraction(ys[anchor])
    if derivative == 0:
        estimate += ya
    yq = [fractions.Fraction(ys[j]) for j in pts]
    bound = sum(abs(wj) * abs(yj - yc) for wj, yj in zip(w, yq)) * fractions.Fraction(dx) ** derivative
    if derivative == 0:
        bound += abs(yc)
    n = len(u)
    error = None
    if n > cols:
        rss = sum((vj - sum(cm * uj ** m_ for m_, cm in enumerate(c))) ** 2 for uj, vj in zip(u, v))
        variance = rss / (n - cols) * sum(gm * qm for gm, qm in zip(g, q))
        error = math.sqrt(variance) * dx ** derivative / dy
    return estimate, bound, error


def windows(xs, kind, size, edges):
    """(centre, lo, hi, anchor) of every centre that gets an estimate."""
    n = len(xs)
    if kind == "window":
        h = size
        full = range(h, n - h) if n >= 2 * h + 1 else range(0)
        own = lambda a: (max(0, a - h), min(n - 1, a + h))
    else:
        half = size * 0.5
        full = [i for i in range(n) if xs[i] - xs[0] >= half and xs[-1] - xs[i] >= half]
        full = range(full[0], full[-1] + 1) if full else range(0)

        def own(a):
            lo, hi = a, a
            while lo > 0 and abs(xs[lo - 1] - xs[a]) <= half:
                lo -= 1
            while hi < n - 1 and abs(xs[hi + 1] - xs[a]) <= half:
                hi += 1
            return lo, hi
    if edges == "none":
        return [(i, *own(i), i) for i in full]
    if edges == "shrink":
        return [(i, *own(i), i) for i in range(n)]
    if not full:
        return []
    out = []
    for i in range(n):
        a = min(max(i, full[0]), full[-1])
        out.append((i, *own(a), a))
    return out


def run_program(xs, ys, request_line):
    data = request_line + "\n" + "".join(f"{x.hex()} {y.hex()}\n" for x, y in zip(xs, ys))
    r = subprocess.run(harness.command("fit_estimate_program"), input=data.encode(),
                       capture_output=True, timeout=120)
    assert r.returncode == 0, r.stderr
    rows = [line.split() for line in r.stdout.decode().splitlines()]
    return [(float.fromhex(a), float.fromhex(b)) for a, b in rows]


def _sample(entries, rng):
    """The first and last three centres (the edges) and a few between."""
    if len(entries) <= 12:
        return entries
    return entries[:3] + rng.sample(entries[3:-3], 6) + entries[-3:]


class ExactLeastSquares(unittest.TestCase):
    def test_every_family_order_derivative_window_and_edge_rule(self):
        rng = random.Random(5)
        turn = 0
        worst = 0.0
        for name, (xs, ys, step) in _families().items():
            for order in range(1, 5):
                for derivative in range(order + 1):
                    kind, size = WINDOWS[turn % len(WINDOWS)]
                    turn += 1
                    if kind == "span":
                        size *= step
                    for edges in EDGES:
                        fit = f"{order} {derivative} {edges} {kind} {size!r}"
                        request = fit + " 1 0"
                        got = run_program(xs, ys, request)
                        ring = run_program(xs, ys, request + " ring 7 5")
                        self.assertEqual([(a.hex(), b.hex()) for a, b in got],
                                         [(a.hex(), b.hex()) for a, b in ring], (name, request))
                        # Without errors evenly spaced windows go sixteen at a time: the
                        # same estimates.
                        bare = run_program(xs, ys, fit + " 0 1")
                        self.assertEqual([a.hex() for a, _ in got], [a.hex() for a, _ in bare])
                        entries = windows(xs, kind, size, edges)
                        estimated = {e[0] for e in entries}
                        for i in range(len(xs)):
                            if i not in estimated:
                                self.assertTrue(math.isnan(got[i][0]), (name, request, i))
                        for i, lo, hi, anchor in _sample(entries, rng):
                            ref = exact(xs, ys, lo, hi, anchor, i, order, derivative)
                            value, error = got[i]
                            with self.subTest(family=name, request=request, centre=i):
                                if ref is None:
                                    self.assertTrue(math.isnan(value))
                                    continue
                                estimate, bound, exact_error = ref
                                miss = abs(fractions.Fraction(value) - estimate)
                                self.assertLessEqual(miss, bound * fractions.Fraction(1e-11),
                                                     (value, float(estimate), float(bound)))
                                if bound:
                                    worst = max(worst, float(miss / bound))
                                if exact_error is None:
                                    self.assertTrue(math.isnan(error))
                                else:
                                    self.assertLessEqual(abs(error - exact_error),
                                                         1e-6 * exact_error,
                                                         (error, exact_error))
        print(f"largest error over its bound's scale: {worst:.3g}")

    def test_clustered_windows_of_high_order(self):
        # Runs of points 0.02 apart, a step of 1 between runs: a window about the middle of
        # a run holds the run and the far points of its neighbours, so most u lie near 0 and
        # the powers of high order span many decades. Orders 4 to 10, windows of points and a
        # span, far from zero in x and y. (Runs 1e-4 apart, or order 10 in 13 points, are
        # beyond the bound for any Householder QR of these columns: not asked here.)
        rng = random.Random(8)
        xs, ys = [], []
        for i in range(120):
            run, k = divmod(i, 12)
            xs.append(1.7e9 + run + 0.02 * k + rng.uniform(-1e-6, 1e-6))
            ys.append(101325 + math.sin(xs[-1] - 1.7e9) + rng.uniform(-1e-3, 1e-3))
        cases = ((4, 1, "window", 8), (6, 2, "window", 10), (8, 0, "span", 2.5),
                 (10, 3, "window", 18), (10, 10, "window", 20))
        for order, derivative, kind, size in cases:
            for edges in EDGES:
                request = f"{order} {derivative} {edges} {kind} {size!r} 1 0"
                got = run_program(xs, ys, request)
                entries = windows(xs, kind, size, edges)
                for i, lo, hi, anchor in _sample(entries, rng):
                    ref = exact(xs, ys, lo, hi, anchor, i, order, derivative)
                    value, error = got[i]
                    with self.subTest(request=request, centre=i):
                        if ref is None:
                            self.assertTrue(math.isnan(value))
                            continue
                        estimate, bound, exact_error = ref
                        miss = abs(fractions.Fraction(value) - estimate)
                        self.assertLessEqual(miss, bound * fractions.Fraction(1e-11),
                                             (value, float(estimate), float(bound)))
                        if exact_error is not None:
                            self.assertLessEqual(abs(error - exact_error), 1e-6 * exact_error,
                                                 (error, exact_error))


if __name__ == "__main__":
    unittest.main()
