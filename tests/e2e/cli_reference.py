"""What dydx's command line writes, from the independent reference: the slopes of the full
windows beside their centres, the edges, and the three formats of a line."""

import decimal
import math

import reference


def shortest(value):
    """The shortest text that reads back as the double, written as C++'s to_chars writes it:
    Python's shortest digits, in fixed or exponent form, whichever is shorter (fixed on a
    tie), the exponent with a sign and at least two digits."""
    if math.isnan(value):
        return "nan"
    if math.isinf(value):
        return "inf" if value > 0 else "-inf"
    sign = "-" if math.copysign(1.0, value) < 0 else ""
    if value == 0:
        return sign + "0"
    # repr gives the shortest digits; the decimal point stands `point` digits in.
    _, digit_tuple, exponent = decimal.Decimal(repr(abs(value))).normalize().as_tuple()
    digits = "".join(map(str, digit_tuple))
    point = len(digits) + exponent
    if point <= 0:
        fixed = "0." + "0" * -point + digits
    elif point >= len(digits):
        fixed = str(int(abs(value)))  # every digit of the integer, as to_chars writes it
    else:
        fixed = digits[:point] + "." + digits[point:]
    e = point - 1
    sci = digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + \
        "e" + ("-" if e < 0 else "+") + str(abs(e)).zfill(2)
    return sign + (fixed if len(fixed) <= len(sci) else sci)


def pairs(points, window=2, edges="none"):
    """(x, slope) of every line, in order."""
    hw = window // 2
    out = reference.centred_slopes(points, hw)
    if edges == "interp" and out:
        out = ([(x, out[0][1]) for x, _ in points[:hw]] + out +
               [(x, out[-1][1]) for x, _ in points[len(points) - hw:]])
    return out


def lines(points, window=2, fmt="fields", crlf=False, edges="none"):
    """The bytes of standard output for these points and options."""
    end = b"\r\n" if crlf else b"\n"
    rows = pairs(points, window, edges)
    if fmt == "fields":
        return b"".join(reference.double_field(x) + reference.double_field(s) + end
                        for x, s in rows)
    sep = "," if fmt == "csv" else "\t"
    head = ("x" + sep + "dydx").encode() + end
    return head + b"".join((shortest(x) + sep + shortest(s)).encode() + end for x, s in rows)
