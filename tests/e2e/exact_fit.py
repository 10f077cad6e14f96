"""Independent reference of the fit family: the least-squares polynomial of each window solved
in exact rational arithmetic (Python's fractions) on the window's doubles, its derivative at the
centre, the exact weights w_j of that estimate (estimate = sum_j w_j (y_j - y_a), plus y_a for
the 0th derivative, a the anchor) from which the library's accuracy bound is stated, and the
standard error. Shared by the end-to-end tests and the Python package's tests.

Which points make a window and which centres are full are decided with the same double
comparisons the library states (|x_j - x_i| <= S / 2; x_i - x_0 >= S / 2 and
x_last - x_i >= S / 2); everything else is exact."""

import fractions
import math

NAN = math.nan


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


# The kernels of the fit, exactly: K(t) for 0 <= t <= 1 (0 beyond).
KERNELS = {
    "uniform": lambda t: 1,
    "triangular": lambda t: 1 - t,
    "epanechnikov": lambda t: 1 - t * t,
    "tricube": lambda t: (1 - t ** 3) ** 3,
}


def kernel_weights(xs, points, anchor, kernel, span=None):
    """The exact kernel weight of each of `points` in the window about `anchor`: t is
    |x_j - x_anchor| over half the span, or over the largest such distance in a window of
    points (all t 0 when that is 0)."""
    xa = fractions.Fraction(xs[anchor])
    d = [abs(fractions.Fraction(xs[j]) - xa) for j in points]
    reach = fractions.Fraction(span) / 2 if span is not None else max(d)
    if reach == 0:
        return [fractions.Fraction(KERNELS[kernel](0))] * len(d)
    return [fractions.Fraction(KERNELS[kernel](dj / reach)) if dj <= reach else 0 for dj in d]


def fit(xs, ys, points, anchor, centre, order, derivative, weights=None):
    """(estimate, weights over `points`, standard error or None when there is no residual to
    measure) of the polynomial fitted about `anchor` through `points`, at `centre`; None when
    the points have fewer than order + 1 distinct x. With `weights` (exact, one a point), the
    weighted least-squares fit, its error that of weighted least squares; points of weight 0
    take no part (the weights returned are over the others). Worked on integers over one
    power-of-two denominator (x_j - x_anchor times dx, y_j - y_anchor times dy), which is
    exact and quick."""
    cols = order + 1
    if weights is not None:
        kept = [(j, w) for j, w in zip(points, weights) if w > 0]
        points = [j for j, _ in kept]
        weights = [w for _, w in kept]
    else:
        weights = [1] * len(points)
    if len({xs[j] for j in points}) < cols:
        return None
    du, dx = _ints([xs[j] for j in points] + [xs[anchor], xs[centre]])
    ua, uc = du[-2], du[-1]
    u = [v - ua for v in du[:-2]]  # x_j - x_anchor, times dx
    dv, dy = _ints([ys[j] for j in points] + [ys[anchor]])
    v = [val - dv[-1] for val in dv[:-1]]  # y_j - y_anchor, times dy
    power = [sum(wj * uj ** k for wj, uj in zip(weights, u)) for k in range(2 * order + 1)]
    a = [[power[r + c] for c in range(cols)] for r in range(cols)]
    # g: the derivative-th derivative of t^m at t = x_centre - x_anchor, in u's units.
    t = uc - ua
    g = [0] * cols
    for m_ in range(derivative, cols):
        g[m_] = math.perm(m_, derivative) * t ** (m_ - derivative)
    vty = [sum(wj * uj ** m_ * vj for wj, uj, vj in zip(weights, u, v)) for m_ in range(cols)]
    q, c = _solve(a, [g, vty])
    # The weights of y_j - y_anchor in the data's own units.
    units = fractions.Fraction(dx) ** derivative
    kernel = weights
    weights = [wj * sum(uj ** m_ * q[m_] for m_ in range(cols)) * units
               for wj, uj in zip(kernel, u)]
    estimate = sum(wj * vj for wj, vj in zip(weights, v)) / dy
    if derivative == 0:
        estimate += fractions.Fraction(ys[anchor])
    n = len(u)
    error = None
    if n > cols:
        rss = sum(wj * (vj - sum(cm * uj ** m_ for m_, cm in enumerate(c))) ** 2
                  for wj, uj, vj in zip(kernel, u, v))
        variance = rss / (n - cols) * sum(gm * qm for gm, qm in zip(g, q)) * units ** 2 / dy ** 2
        error = _sqrt(variance)
    return estimate, weights, error


def _sqrt(q):
    """The square root of a Fraction as a float, inf when it is beyond the doubles; for one too
    large for a float itself, taken of q over an even power of two."""
    try:
        return math.sqrt(q)
    except OverflowError:
        k = (q.numerator.bit_length() - q.denominator.bit_length()) // 2 - 500
        try:
            return math.ldexp(math.sqrt(q / fractions.Fraction(4) ** k), k)
        except OverflowError:
            return math.inf


def bound(ys, points, weights, about, derivative):
    """The scale of the library's accuracy bound, exactly: sum_j |w_j| |y_j - y_about|, plus
    |y_about| for the 0th derivative (the bound is 1e-11 times it)."""
    ya = fractions.Fraction(ys[about])
    scale = sum(abs(wj) * abs(fractions.Fraction(ys[j]) - ya) for wj, j in zip(weights, points))
    if derivative == 0:
        scale += abs(ya)
    return scale


def exact(xs, ys, lo, hi, anchor, centre, order, derivative, kernel=None, span=None):
    """The exact estimate over the points lo to hi, its error bound's scale (about the centre's
    y) and its standard error (None when there is no residual to measure), or None when the
    window has fewer than order + 1 distinct x (of positive weight). With a kernel, the
    weighted fit (span: the window's span, None for a window of points)."""
    points = range(lo, hi + 1)
    weights = None if kernel is None else kernel_weights(xs, points, anchor, kernel, span)
    got = fit(xs, ys, points, anchor, centre, order, derivative, weights)
    if got is None:
        return None
    estimate, weights, error = got
    if kernel is not None:
        points = [j for j, w in zip(points, kernel_weights(xs, points, anchor, kernel, span))
                  if w > 0]
    return estimate, bound(ys, points, weights, centre, derivative), error


def windows(xs, kind, size, edges):
    """(centre, lo, hi, anchor) of every centre that gets an estimate; size is the half width
    in points for kind "window", the span for kind "span"."""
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


def derivative(x, y, window=None, span=None, order=1, deriv=1, edges="none"):
    """dydx.derivative's keywords: [(estimate as a Fraction or NaN, tolerance, standard error
    or NaN)] for each centre of the series (x, y) of floats, without missing values; the
    tolerance is 1e-11 times the bound's scale about the anchor's y."""
    kind, size = ("window", window // 2) if window is not None else ("span", span)
    out = [(NAN, 0.0, NAN)] * len(x)
    for i, lo, hi, anchor in windows(x, kind, size, edges):
        points = range(lo, hi + 1)
        got = fit(x, y, points, anchor, i, order, deriv)
        if got is not None:
            value, weights, error = got
            scale = bound(y, points, weights, anchor, deriv)
            out[i] = (value, 1e-11 * float(scale), NAN if error is None else error)
    return out
