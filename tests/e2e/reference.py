"""Independent reference of what dydx writes, for end-to-end comparisons: the 24-column
field of a double worked out with exact decimal arithmetic, and the moving-window slopes
(each window fitted about its centre point) with the same IEEE double operations in the same
order (Python floats are IEEE doubles and Python never fuses a multiply with an add)."""

import decimal
import math

_EXACT = decimal.Context(prec=2000, rounding=decimal.ROUND_HALF_EVEN)


def _round(value, exponent):
    """`value` (an exact Decimal) rounded half to even to a multiple of 10**exponent."""
    return value.quantize(decimal.Decimal(1).scaleb(exponent), context=_EXACT)


def _decimal_exponent(value):
    """e with value = 0.d1 d2 ... x 10**e, d1 not 0, for a nonzero Decimal."""
    return value.adjusted() + 1


def _exponent_shape(v, negative):
    m = _round(v, v.adjusted() - 15)  # 16 significant digits
    digits = str(m.scaleb(-m.adjusted()).quantize(decimal.Decimal("1.000000000000000"),
                                                  context=_EXACT))
    p = m.adjusted()
    text = ("-" if negative else "") + digits + "E" + ("+" if p >= 0 else "-") + \
        str(abs(p)).zfill(3)
    return text.rjust(24)


def double_field(x):
    """The 24 bytes of the field of the double x."""
    if math.isnan(x):
        return b" NaN".ljust(24)
    if math.isinf(x):
        return (b" Infinity" if x > 0 else b" -Infinity").ljust(24)
    if x == 0:
        return b"  0.000000000000000E+000"
    negative = math.copysign(1.0, x) < 0
    v = abs(decimal.Decimal(x))
    if abs(x) < 2.2250738585072014e-308:  # subnormal
        return _exponent_shape(v, negative).encode()
    e = _decimal_exponent(v)
    r = _round(v, max(-17, e - 24))
    if r == 0:
        return _exponent_shape(v, negative).encode()
    e = _decimal_exponent(r)
    if e < -1 or e > 15:
        return _exponent_shape(v, negative).encode()
    digits = str(r.scaleb(-r.adjusted()).normalize(_EXACT)).replace(".", "").ljust(16, "0")
    e2 = e + 1 if digits[:15] == "9" * 15 and digits[15] >= "5" else e
    if not 0 <= e2 <= 15:
        return _exponent_shape(v, negative).encode()
    f = 15 - e2
    fixed = _round(v, -f)
    text = format(fixed, "f")
    if f == 0:
        text += "."
    if negative:
        text = "-" + text
    return (text.rjust(19) + " " * 5).encode()


def slope_lines(points, window_points):
    """The bytes of the slope file for these (x, y) points and window size."""
    hw = int(window_points / 2) if window_points >= 0 else -((-window_points) // 2)
    if hw < 0:
        return b""
    return b"".join(double_field(x) + double_field(s) + b"\r\n"
                    for x, s in centred_slopes(points, hw))


def centred_slopes(points, hw):
    """(x of the centre, slope) of every full window of 2 * hw + 1 points, hw >= 0."""
    divisor = float(2 * hw + 1)
    out = []
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    for c in range(hw, len(points) - hw):  # 0-based centre
        # Each window is fitted about its own centre point.
        a, b = xs[c], ys[c]
        sx = sy = sxy = sxx = 0.0
        for j in range(c - hw, c + hw + 1):
            u = xs[j] - a
            v = ys[j] - b
            sx = sx + u
            sy = sy + v
            sxy = (u * v) + sxy
            sxx = (u * u) + sxx
        den = sxx - ((sx * sx) / divisor)
        num = sxy - ((sx * sy) / divisor)
        out.append((xs[c], _divide(num, den)))
    return out


def _divide(a, b):
    """IEEE division, with the infinities and NaN that Python would raise for."""
    if b == 0:
        if a == 0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return a / b


def data_file(points):
    """A data file of the points, one pair a line, each value written to round-trip."""
    return "".join(f"{x!r} {y!r}\n" for x, y in points).encode()
