"""Independent reference of dydx.derivative: for each centre, the least-squares polynomial of
its window solved in exact rational arithmetic (Python's fractions) on the window's doubles,
its derivative at the centre, the exact weights w_j of that estimate (estimate = sum w_j y_j,
so the accuracy bound of the fit library can be stated), and the standard error.

Which points make a window and which centres are full are decided with the same double
comparisons the library states (|x_j - x_i| <= S / 2; x_i - x_0 >= S / 2 and
x_last - x_i >= S / 2); everything else is exact."""

import math
from fractions import Fraction

NAN = math.nan


def _solve(matrix, rhs_columns):
    """matrix^-1 times each right-hand side, exactly (Gauss-Jordan on Fractions); None when
    singular."""
    n = len(matrix)
    a = [list(row) + [col[i] for col in rhs_columns] for i, row in enumerate(matrix)]
    for c in range(n):
        pivot = next((r for r in range(c, n) if a[r][c] != 0), None)
        if pivot is None:
            return None
        a[c], a[pivot] = a[pivot], a[c]
        inv = 1 / a[c][c]
        a[c] = [v * inv for v in a[c]]
        for r in range(n):
            if r != c and a[r][c] != 0:
                f = a[r][c]
                a[r] = [v - f * w for v, w in zip(a[r], a[c])]
    return [[a[i][n + k] for i in range(n)] for k in range(len(rhs_columns))]


def full_centres(x, window, span):
    n = len(x)
    if window is not None:
        h = window // 2
        return (h, n - h) if n - 2 * h >= 1 else (0, 0)
    half = span * 0.5
    first = next((i for i in range(n) if not x[i] - x[0] < half), n)
    last = next((i for i in range(n) if not x[-1] - x[i] >= half), n)
    return (first, last) if first < last else (0, 0)


def window_of(x, a, window, span):
    """The indices of the window about centre a, clipped to the data."""
    if window is not None:
        h = window // 2
        return range(max(0, a - h), min(len(x) - 1, a + h) + 1)
    half = span * 0.5
    return [j for j in range(len(x)) if not (x[a] - x[j] > half) and x[j] - x[a] <= half]


def estimate(x, y, i, anchor, points, order, deriv):
    """(estimate, weights over `points`, standard error) at centre i of the polynomial fitted
    about `anchor` through `points`; NaN where the library gives NaN."""
    u = [Fraction(x[j]) - Fraction(x[anchor]) for j in points]
    v = [Fraction(y[j]) - Fraction(y[anchor]) for j in points]
    if len(set(u)) < order + 1:
        return NAN, None, NAN
    design = [[uj ** k for k in range(order + 1)] for uj in u]
    gram = [[sum(r[a] * r[b] for r in design) for b in range(order + 1)]
            for a in range(order + 1)]
    identity = [[Fraction(int(a == b)) for a in range(order + 1)] for b in range(order + 1)]
    inverse = _solve(gram, identity)  # columns of the inverse
    inverse = [[inverse[c][r] for c in range(order + 1)] for r in range(order + 1)]
    # The d-th derivative at u_i of sum c_k u^k: sum_k c_k k!/(k-d)! u_i^(k-d).
    ui = Fraction(x[i]) - Fraction(x[anchor])
    row = [Fraction(math.factorial(k), math.factorial(k - deriv)) * ui ** (k - deriv)
           if k >= deriv else Fraction(0) for k in range(order + 1)]
    # weights w_j = row . inverse . design_j
    g = [sum(row[a] * inverse[a][b] for a in range(order + 1)) for b in range(order + 1)]
    weights = [sum(g[b] * d[b] for b in range(order + 1)) for d in design]
    value = sum(w * vj for w, vj in zip(weights, v))
    if deriv == 0:
        value += Fraction(y[anchor])
    n = len(points)
    error = NAN
    if n > order + 1:
        coeffs = [sum(inverse[a][b] * sum(d[b] * vj for d, vj in zip(design, v))
                      for b in range(order + 1)) for a in range(order + 1)]
        rss = sum((vj - sum(c * d for c, d in zip(coeffs, dj))) ** 2
                  for vj, dj in zip(v, design))
        var = rss / (n - order - 1) * sum(
            row[a] * inverse[a][b] * row[b] for a in range(order + 1)
            for b in range(order + 1))
        error = math.sqrt(var)
    return value, weights, error


def derivative(x, y, window=None, span=None, order=1, deriv=1, edges="none"):
    """[(estimate as a Fraction or NaN, tolerance, standard error)] for each centre of the
    series (x, y) of floats, without missing values."""
    n = len(x)
    first, last = full_centres(x, window, span)
    out = []
    for i in range(n):
        full = first <= i < last
        if not full and (edges == "none" or (edges == "interp" and first >= last)):
            out.append((NAN, 0.0, NAN))
            continue
        anchor = i
        if edges == "interp" and not full:
            anchor = first if i < first else last - 1
        points = list(window_of(x, anchor, window, span))
        value, weights, error = estimate(x, y, i, anchor, points, order, deriv)
        if weights is None:
            out.append((NAN, 0.0, NAN))
            continue
        # The library's bound: 1e-11 x (sum |w_j| |y_j - y_i| + [d = 0] |y_i|).
        bound = sum(abs(w) * abs(Fraction(y[j]) - Fraction(y[anchor]))
                    for w, j in zip(weights, points))
        if deriv == 0:
            bound += abs(Fraction(y[anchor]))
        out.append((value, 1e-11 * float(bound), error))
    return out
