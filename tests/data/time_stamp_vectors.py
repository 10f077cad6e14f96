#!/usr/bin/env python3
"""Writes time-stamp-vectors.txt: reference values for the time-stamp reader and writer, worked
out with Python's datetime (its own proleptic Gregorian calendar) and exact fractions.

    python3 tests/data/time_stamp_vectors.py > tests/data/time-stamp-vectors.txt

Rows, fields separated by tabs:
    civil  YYYY-MM-DD  days since 1970-01-01
    read   TEXT  whole seconds  nanoseconds (rounded, ties to even)  nearest double (hex)
    write  double (hex)  the time stamp of its shortest decimal (repr)
"""
import datetime
import random
import decimal
from decimal import Decimal
from fractions import Fraction

EPOCH = datetime.datetime(1970, 1, 1)
ONE_SECOND = datetime.timedelta(seconds=1)


def civil_rows(rng):
    years = [1, 4, 99, 100, 101, 400, 1582, 1600, 1700, 1800, 1900, 1901, 1969, 1970, 1971,
             1972, 1999, 2000, 2001, 2024, 2026, 2038, 2100, 2106, 2400, 9999]
    dates = []
    for y in years:
        for m, d in [(1, 1), (2, 28), (2, 29), (3, 1), (6, 30), (12, 31)]:
            try:
                dates.append(datetime.date(y, m, d))
            except ValueError:
                pass  # 29 February of a common year
    for _ in range(400):
        dates.append(datetime.date.fromordinal(rng.randrange(1, 3652060)))
    for date in dates:
        days = date.toordinal() - EPOCH.date().toordinal()
        yield f"civil\t{date.isoformat()}\t{days}"


def zone_text(rng):
    """A zone as written and its offset in minutes east of UTC."""
    kind = rng.randrange(6)
    if kind == 0:
        return "", 0
    if kind == 1:
        return rng.choice("Zz"), 0
    sign = rng.choice([1, -1])
    hours, minutes = rng.randrange(24), rng.choice([0, 0, 30, 45, rng.randrange(60)])
    s = "+" if sign > 0 else "-"
    if kind == 2:
        return f"{s}{hours:02}:{minutes:02}", sign * (60 * hours + minutes)
    if kind == 3:
        return f"{s}{hours:02}{minutes:02}", sign * (60 * hours + minutes)
    return f"{s}{hours:02}", sign * 60 * hours


def read_row(local, fraction, zone, offset, separator, with_seconds):
    text = f"{local.year:04}-{local.month:02}-{local.day:02}"
    text += f"{separator}{local.hour:02}:{local.minute:02}"
    if with_seconds:
        text += f":{local.second:02}{fraction}"
    text += zone
    whole = (local - EPOCH) // ONE_SECOND - 60 * offset
    digits = fraction[1:]
    exact = Fraction(int(digits), 10 ** len(digits)) if digits else Fraction(0)
    nanoseconds = round(exact * 10**9)  # ties to even
    seconds = whole + nanoseconds // 10**9
    nanoseconds %= 10**9
    nearest = float(whole + exact)  # correctly rounded
    return f"read\t{text}\t{seconds}\t{nanoseconds}\t{nearest.hex()}"


def read_rows(rng):
    for i in range(1200):
        # Mostly the years of data, some of the whole range (not the first and last day, which
        # an offset could carry out of the years 0001 to 9999 that datetime holds).
        if i % 3:
            start, stop = (datetime.datetime(1900, 1, 1) - EPOCH) // ONE_SECOND, 4102444800
        else:
            start = (datetime.datetime(1, 1, 2) - EPOCH) // ONE_SECOND
            stop = (datetime.datetime(9999, 12, 31) - EPOCH) // ONE_SECOND
        local = EPOCH + datetime.timedelta(seconds=rng.randrange(start, stop))
        with_seconds = rng.randrange(5) != 0
        if not with_seconds:
            local = local.replace(second=0)
        length = rng.choice([0, 0, 1, 2, 3, 6, 6, 9, 10, 12, 20])
        if length == 0 or not with_seconds:
            fraction = ""
        else:
            fraction = rng.choice(".,") + "".join(rng.choice("0123456789") for _ in range(length))
            if i % 17 == 0:  # halfway between two nanoseconds
                fraction = fraction[:1] + fraction[1:10].ljust(9, "0") + "5"
        zone, offset = zone_text(rng)
        yield read_row(local, fraction, zone, offset, rng.choice("T T t"), with_seconds)


def write_row(value):
    decimal.getcontext().prec = 1000  # exact for every shortest decimal of the range
    shortest = Decimal(repr(value))
    whole = int(shortest.to_integral_value(rounding="ROUND_FLOOR"))
    fraction = shortest - whole
    text = (EPOCH + datetime.timedelta(seconds=whole)).strftime("%Y-%m-%dT%H:%M:%S")
    if len(text) < 19:  # strftime leaves out the leading zeros of years before 1000
        text = text.rjust(19, "0")
    if fraction:
        text += "." + format(fraction, "f")[2:].rstrip("0")
    return f"write\t{value.hex()}\t{text}Z"


def write_rows(rng):
    first = (datetime.datetime(1, 1, 1) - EPOCH) // ONE_SECOND
    end = (datetime.datetime(9999, 12, 31, 23, 59, 59) - EPOCH) // ONE_SECOND
    values = [0.0, 0.25, -0.25, 1e-9, -1e-9, 1e-300, -5e-324, 5e-324, 1797588000.0,
              1797588000.25, -1.5, float(first), float(end) + 0.5]
    for _ in range(300):  # microseconds of the years 1970 to 2100
        values.append(rng.randrange(0, 4102444800 * 10**6) / 10**6)
    for _ in range(300):  # any double of the range
        values.append(rng.uniform(first, end))
    for _ in range(100):  # close to the epoch
        values.append(rng.choice([1, -1]) * 10 ** rng.uniform(-12, 3))
    for value in values:
        yield write_row(value)


def main():
    rng = random.Random(20261218)
    print("# Time-stamp vectors from tests/data/time_stamp_vectors.py (Python's datetime and")
    print("# fractions); rows: civil DATE DAYS | read TEXT SECONDS NANOSECONDS DOUBLE | write DOUBLE TEXT")
    for rows in (civil_rows(rng), read_rows(rng), write_rows(rng)):
        for row in rows:
            print(row)


if __name__ == "__main__":
    main()
