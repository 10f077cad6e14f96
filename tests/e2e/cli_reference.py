"""What dydx's command line writes, from the independent reference: the slopes of the full
windows beside their centres, the edges, and the formats of a line."""

import datetime
import decimal
import math

import reference


def shortest(value):
    """The shortest text that reads back as the double, laid out as dydx writes numbers:
    Python's shortest digits (repr's), without an exponent for a magnitude from 1e-5 up to
    1e16 and without a point for an integral one there, else in exponent form with a sign and
    at least two digits ("1e+16", "1.5e-06")."""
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
    e = point - 1
    if -5 <= e <= 15:
        if point <= 0:
            return sign + "0." + "0" * -point + digits
        if point >= len(digits):
            return sign + digits + "0" * (point - len(digits))
        return sign + digits[:point] + "." + digits[point:]
    return sign + digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + \
        "e" + ("-" if e < 0 else "+") + str(abs(e)).zfill(2)


def pairs(points, window=2, edges="none", scale=1.0):
    """(x, slope) of every line, in order; each slope times `scale` (one rounding), as dydx
    scales a slope per nanosecond of a time x to one per second."""
    hw = window // 2
    out = [(x, s * scale) for x, s in reference.centred_slopes(points, hw)]
    if edges == "interp" and out:
        out = ([(x, out[0][1]) for x, _ in points[:hw]] + out +
               [(x, out[-1][1]) for x, _ in points[len(points) - hw:]])
    return out


def lines(points, window=2, fmt="fields", crlf=False, edges="none", scale=1.0):
    """The bytes of standard output for these points and options."""
    end = b"\r\n" if crlf else b"\n"
    rows = pairs(points, window, edges, scale)
    if fmt == "fields":
        return b"".join(reference.double_field(x) + reference.double_field(s) + end
                        for x, s in rows)
    sep = {"csv": ",", "tsv": "\t", "semicolons": ";"}[fmt]
    head = ("x" + sep + "dydx").encode() + end
    return head + b"".join((shortest(x) + sep + shortest(s)).encode() + end for x, s in rows)


def time_stamp(seconds):
    """The ISO 8601 UTC time stamp of seconds since 1970 as dydx writes an x read from time
    stamps: the whole seconds as a date and time, then the shortest decimal's fraction digits
    (repr's), if any."""
    exact = decimal.Decimal(repr(float(seconds)))
    whole = int(exact.to_integral_value(rounding=decimal.ROUND_FLOOR))
    fraction = str(exact - whole)
    text = datetime.datetime.fromtimestamp(whole, datetime.timezone.utc).strftime(
        "%Y-%m-%dT%H:%M:%S")
    return text + (fraction[1:] if fraction not in ("0", "0.0") else "") + "Z"


def exact_stamp(nanoseconds):
    """The ISO 8601 UTC time stamp of an instant given as whole nanoseconds since 1970, as dydx
    writes a time x: the date and time, then the fraction's digits to the nanosecond without
    their trailing zeros, if any."""
    whole, fraction = divmod(int(nanoseconds), 10**9)
    text = datetime.datetime.fromtimestamp(whole, datetime.timezone.utc).strftime(
        "%Y-%m-%dT%H:%M:%S")
    return text + ("." + f"{fraction:09d}".rstrip("0") if fraction else "") + "Z"


def stamp_nanoseconds(text):
    """The nanoseconds since 1970 of an ISO 8601 stamp with at most nine fraction digits, by
    Python's datetime (no zone is UTC)."""
    head, _, rest = text.replace("z", "Z").partition(".")
    digits = "".join(ch for ch in rest if ch.isdigit())
    zone = rest[len(digits):] if rest else ""
    if not rest:
        for mark in ("Z", "+", "-"):
            at = head.find(mark, 11)
            if at > 0:
                head, zone = head[:at], head[at:]
                break
    when = datetime.datetime.fromisoformat(head.replace("T", " ") + (
        "+00:00" if zone in ("", "Z") else zone))
    return int(when.timestamp()) * 10**9 + int(digits.ljust(9, "0") or 0)


def with_exact_stamps(lines_bytes, origin, sep=","):
    """Lines whose first field is nanoseconds after `origin` (nanoseconds since 1970), their x
    written as dydx writes time stamps (a header line left as it is)."""
    out = []
    for line in lines_bytes.decode().splitlines(keepends=True):
        x, rest = line.split(sep, 1)
        try:
            out.append(exact_stamp(origin + int(float(x))) + sep + rest)
        except ValueError:
            out.append(line)
    return "".join(out).encode()


def with_time_stamps(lines_bytes, sep=","):
    """Lines whose first field is seconds since 1970, their x written as time stamps (a
    header line, whose first field is no number, left as it is)."""
    out = []
    for line in lines_bytes.decode().splitlines(keepends=True):
        x, rest = line.split(sep, 1)
        try:
            out.append(time_stamp(float(x)) + sep + rest)
        except ValueError:
            out.append(line)
    return "".join(out).encode()
