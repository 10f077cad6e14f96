"""Time-stamped x kept exact: microsecond steps give the exact slope, a span holds exactly the
stamps within half of it, --max-gap splits only where a step exceeds it, nanosecond stamps
come back as read; the first x that is not missing decides whether x holds stamps; a date and
a time apart in blank-separated data are refused; --per needs a unit of x. The reference is
Python's datetime for the stamps and exact fractions for the slopes."""

import datetime
import fractions
import math
import random
import unittest

import cli_reference
import harness
import row_reference

F = fractions.Fraction
UTC = datetime.timezone.utc
START = datetime.datetime(2026, 12, 18, 10, 0, 0, tzinfo=UTC)
START_NS = int(START.timestamp()) * 10**9


def stamp(ns):
    """The ISO 8601 text of START + ns nanoseconds, nine fraction digits."""
    whole, fraction = divmod(START_NS + ns, 10**9)
    when = datetime.datetime.fromtimestamp(whole, UTC).strftime("%Y-%m-%dT%H:%M:%S")
    return f"{when}.{fraction:09d}Z"


def text_of(ns_list, ys):
    return ("time,v\n" + "".join(f"{stamp(t)},{y!r}\n" for t, y in zip(ns_list, ys))).encode()


def run(args, data):
    return harness.run(b"", {"in.csv": data}, args=[*args, "in.csv"])


def rows(stdout):
    """(stamp text, estimate) of each line after the header."""
    return [(line.split(",")[0], float(line.split(",")[1]))
            for line in stdout.decode().splitlines()[1:]]


def exact_slope(ts, ys):
    """The least-squares slope of the points, exactly (ts in seconds as fractions)."""
    n = len(ts)
    mt, my = sum(ts) / n, sum(F(y) for y in ys) / n
    return (sum((t - mt) * (F(y) - my) for t, y in zip(ts, ys)) /
            sum((t - mt) ** 2 for t in ts))


class ExactTime(unittest.TestCase):
    def test_microsecond_steps_give_the_exact_slope(self):
        # A slope of 10^6 per second, in steps of one microsecond (today's doubles of epoch
        # seconds made it 1048576); and a fit of 5 about each centre, exactly 3.5e6.
        ts = [i * 1000 for i in range(40)]
        for args, ys, slope in ((["-x", "time"], [float(i) for i in range(40)], 1e6),
                                (["-x", "time", "-w", "5"], [3.5 * i for i in range(40)], 3.5e6)):
            with self.subTest(args=args):
                r = run(args, text_of(ts, ys))
                self.assertEqual((r.status, r.stderr), (0, b""))
                self.assertEqual({s for _, s in rows(r.stdout)}, {slope})

    def test_a_span_holds_exactly_the_stamps_within_half_of_it(self):
        # Steps of 10 to 60 ms, many exactly 100 ms from a centre: a window of span 200ms holds
        # the stamps at most 100 ms away, each slope against the exact fit of those.
        rng = random.Random(5)
        ts, t = [], 0
        for _ in range(120):
            ts.append(t)
            t += rng.choice((10, 20, 30, 40, 50, 60)) * 10**6
        ys = [rng.uniform(-1, 1) + i * 0.1 for i in range(len(ts))]
        r = run(["-x", "time", "--span", "200ms"], text_of(ts, ys))
        self.assertEqual((r.status, r.stderr), (0, b""))
        got = dict(rows(r.stdout))
        half = 100 * 10**6
        full = [i for i in range(len(ts)) if ts[i] - ts[0] >= half and ts[-1] - ts[i] >= half]
        self.assertEqual(len(got), full[-1] - full[0] + 1)
        for i in range(full[0], full[-1] + 1):
            inside = [j for j in range(len(ts)) if abs(ts[j] - ts[i]) <= half]
            exact = exact_slope([F(ts[j], 10**9) for j in inside], [ys[j] for j in inside])
            x = cli_reference.exact_stamp(START_NS + ts[i])
            with self.subTest(centre=i):
                self.assertAlmostEqual(got[x] / float(exact), 1, delta=1e-12)

    def test_max_gap_splits_only_beyond_it(self):
        # Readings exactly 100 ms apart: one series under --max-gap 100ms, single points
        # (no window) under 99999999ns.
        ts = [i * 100 * 10**6 for i in range(30)]
        data = text_of(ts, [float(i * i) for i in range(30)])
        whole = run(["-x", "time"], data)
        self.assertEqual(run(["-x", "time", "--max-gap", "100ms"], data).stdout, whole.stdout)
        self.assertEqual(run(["-x", "time", "--max-gap", "0.1s"], data).stdout, whole.stdout)
        split = run(["-x", "time", "--max-gap", "99999999ns"], data)
        self.assertEqual((split.status, split.stdout), (0, b"x,dydx\n"))

    def test_nanosecond_stamps_come_back_as_read(self):
        # Within 104 days of the first stamp every nanosecond is kept, at both ends of it.
        rng = random.Random(9)
        ts = sorted(rng.randrange(0, 103 * 86400 * 10**9) for _ in range(200))
        ts[0] = 0
        ts[-1] = 103 * 86400 * 10**9 + 999999999
        texts = [cli_reference.exact_stamp(START_NS + t) for t in ts]
        data = ("time,v\n" + "".join(f"{s},{i}\n" for i, s in enumerate(texts))).encode()
        r = run(["-x", "time", "--edges", "interp"], data)
        self.assertEqual((r.status, r.stderr), (0, b""))
        self.assertEqual([x for x, _ in rows(r.stdout)], texts)
        # An offset or nine digits with trailing zeros: the same instant, in UTC, its zeros
        # left out.
        data = (b"t,v\n2026-12-18T11:00:00.100000000+01:00,1\n2026-12-18T10:00:00.2Z,2\n"
                b"2026-12-18 10:00:00.300000001,3\n")
        r = run(["-x", "t", "--edges", "interp"], data)
        self.assertEqual([x for x, _ in rows(r.stdout)], [
            "2026-12-18T10:00:00.1Z", "2026-12-18T10:00:00.2Z", "2026-12-18T10:00:00.300000001Z"])


# A first stamp in 2020 and readings late in 2024: their nanoseconds from the first are far
# beyond 2^53 (a double of them rounded to 32 ns), and each must still be exact.
FAR_ORIGIN_NS = int(datetime.datetime(2020, 1, 1, tzinfo=UTC).timestamp()) * 10**9
LATE_NS = int(datetime.datetime(2024, 11, 5, 8, tzinfo=UTC).timestamp()) * 10**9 + 123456789


def far_text(offsets, ys):
    """The first stamp in 2020 (y 0), then LATE_NS + each offset in ns."""
    lines = [f"{cli_reference.exact_stamp(FAR_ORIGIN_NS)},0\n"]
    lines += [f"{cli_reference.exact_stamp(LATE_NS + t)},{y!r}\n" for t, y in zip(offsets, ys)]
    return ("time,v\n" + "".join(lines)).encode()


def far_rows(rows_of, header):
    """rows_of: [(key, ns, [y or None])], ns from 1970; csv text with the key second."""
    lines = [",".join([cli_reference.exact_stamp(t), *([key] if key else []),
                       *("" if y is None else repr(y) for y in ys)])
             for key, t, ys in rows_of]
    return (",".join(header) + "\n" + "".join(f"{line}\n" for line in lines)).encode()


def check_stamped(test, stdout, table, fit, gap=None, keyed=False):
    """Each key's lines, in row order, against the exact reference of its rows (x in ns from
    1970, the estimates per ns): the stamps written back exactly, the empty fields exactly
    where a column has no estimate."""
    cells = row_reference.expected(table, fit, gap)
    want = {}
    for i in sorted(cells):
        want.setdefault(table[i][0], []).append(i)
    got = {}
    for key, x, fields in row_reference.parse(stdout, keyed):
        got.setdefault(key, []).append((x, fields))
    test.assertEqual(sorted(got, key=str), sorted(want, key=str))
    for key, indices in want.items():
        test.assertEqual([x for x, _ in got[key]],
                         [cli_reference.exact_stamp(table[i][1]) for i in indices])
        for i, (_, fields) in zip(indices, got[key]):
            for k, cell in enumerate(cells[i]):
                if cell is None or cell[0] is None:
                    test.assertEqual(fields[k], "" if cell is None else "nan", (key, i, k))
                    continue
                miss = abs(F(float(fields[k])) - cell[0] * 10**9)
                test.assertLessEqual(miss, cell[1] * 10**9 * F(1e-11), (key, i, k))


class ExactTimeOverYears(unittest.TestCase):
    def test_microsecond_steps_years_after_the_first_stamp(self):
        # Steps of 1 us in 2024 after a first stamp in 2020: the exact slope, and every
        # stamp written back as read (the double of their nanoseconds would be 32 ns off).
        steps = [i * 1000 for i in range(40)]
        texts = [cli_reference.exact_stamp(LATE_NS + t) for t in steps]
        cases = (
            (["-x", "time"], [float(i) for i in range(40)], 1e6, 1),
            (["-x", "time", "-w", "5"], [3.5 * i for i in range(40)], 3.5e6, 2),
            (["-x", "time", "--max-gap", "1d"], [float(i) for i in range(40)], 1e6, 1),
            (["-x", "time", "--span", "4us", "--threads", "3"], [2.0 * i for i in range(40)],
             2e6, 2),
        )
        for args, ys, slope, half in cases:
            with self.subTest(args=args):
                r = run(args, far_text(steps, ys))
                self.assertEqual((r.status, r.stderr), (0, b""))
                got = [(x, s) for x, s in rows(r.stdout) if not x.startswith("2020")]
                # The centres whose windows hold no point of 2020.
                self.assertEqual([x for x, _ in got][-(40 - 2 * half):], texts[half:40 - half])
                self.assertEqual({s for x, s in got[-(40 - 2 * half):]}, {slope})

    def test_a_year_of_sub_second_stamps_in_a_span(self):
        # A year of readings 2 to 12 h apart, each at .123456789 s, many pairs exactly 12 h
        # apart: a span of 1d holds exactly the stamps at most 12 h from each centre.
        rng = random.Random(11)
        ts, t = [], 0
        while t < 365 * 86400 * 10**9:
            ts.append(t)
            t += rng.choice((2, 4, 6, 8, 10, 12)) * 3600 * 10**9
        ys = [rng.uniform(-1, 1) + i * 0.01 for i in range(len(ts))]
        r = run(["-x", "time", "--span", "1d"], far_text(ts, ys))
        self.assertEqual((r.status, r.stderr), (0, b""))
        got = dict(rows(r.stdout))
        half = 12 * 3600 * 10**9
        full = [i for i in range(len(ts)) if ts[-1] - ts[i] >= half]
        texts = [cli_reference.exact_stamp(LATE_NS + ts[i]) for i in full]
        self.assertEqual(list(got), texts)
        for i, x in zip(full, texts):
            inside = [j for j in range(len(ts)) if abs(ts[j] - ts[i]) <= half]
            exact = exact_slope([F(ts[j], 10**9) for j in inside], [ys[j] for j in inside])
            # Within rounding of the window's y over its extent (a member more or fewer
            # moves the slope by far more).
            bound = max(abs(ys[j]) for j in inside) / ((ts[inside[-1]] - ts[inside[0]]) / 1e9)
            with self.subTest(centre=i):
                self.assertLessEqual(abs(got[x] - float(exact)), 1e-12 * bound)

    def test_keys_columns_with_missing_values_and_max_gap(self):
        # Two keys (or none) of two y columns with missing values, steps of 1 ms and some of
        # 1 ms + 1 ns, under --max-gap 1ms or none: each column's pieces split exactly where
        # a step of its own points exceeds the gap, against the exact reference of its rows.
        rng = random.Random(17)
        rows_of = [("a", FAR_ORIGIN_NS, [0.0, 0.0])]
        clock = {"a": LATE_NS, "b": LATE_NS + 7}
        for i in range(160):
            key = rng.choice("ab")
            clock[key] += 10**6 + (1 if rng.random() < 0.15 else 0)
            ys = [rng.uniform(-1, 1) + i * 0.5, None if rng.random() < 0.2 else rng.uniform(0, 3)]
            rows_of.append((key, clock[key], ys))
        fit = row_reference.Fit(window=3)
        for keyed, gap in ((True, 10**6), (True, None), (False, 10**6), (False, None)):
            table = rows_of if keyed else sorted(
                ((None, t, ys) for _, t, ys in rows_of), key=lambda row: row[1])
            header = ["time", *(["site"] if keyed else []), "v", "w"]
            args = ["-x", "time", "-y", "v,w", *fit.args, *(["-g", "site"] if keyed else []),
                    *(["--max-gap", "1ms"] if gap else [])]
            with self.subTest(keyed=keyed, gap=gap):
                r = run(args, far_rows(table, header))
                missing = sum(ys[1] is None for _, _, ys in table)
                self.assertEqual((r.status, r.stderr),
                                 (0, f"dydx: in.csv: left out {missing} missing y values\n".encode()))
                check_stamped(self, r.stdout, table, fit, gap, keyed)

    def test_a_gap_of_200_days_within_a_series(self):
        # Readings 1 ms apart (some 1 ms + 1 ns), 200 days without any, then more: the
        # centres before the gap wait for a point beyond it, whose count is 2^54 ns on;
        # each window against the exact reference, by points (those of the gap's sides
        # fitted across it) or by a span, every edge rule.
        rng = random.Random(23)
        ts, t = [], LATE_NS
        for i in range(60):
            ts.append(t)
            t += 10**6 + (1 if rng.random() < 0.3 else 0) + (200 * 86400 * 10**9 if i == 29 else 0)
        table = [(None, t, [rng.uniform(-1, 1) + i * 0.25]) for i, t in enumerate(ts)]
        for fit, args in ((row_reference.Fit(window=5), ["-w", "5"]),
                          (row_reference.Fit(span=4 * 10**6), ["--span", "4ms"]),
                          (row_reference.Fit(span=4 * 10**6, edges="shrink"),
                           ["--span", "4ms", "--edges", "shrink"]),
                          (row_reference.Fit(span=4 * 10**6, order=2, edges="interp"),
                           ["--span", "4ms", "--order", "2", "--edges", "interp"])):
            with self.subTest(args=args):
                r = run(["-x", "time", *args], far_rows(table, ["time", "v"]))
                self.assertEqual((r.status, r.stderr), (0, b""))
                check_stamped(self, r.stdout, table, fit)

    def test_any_chunks_and_threads_give_the_same_bytes(self):
        # The cases above beyond 2^53 ns from the first stamp, read in chunks of 7 and 61
        # bytes on 16 threads: the bytes of one whole read on one thread.
        rng = random.Random(29)
        ts, t = [FAR_ORIGIN_NS], LATE_NS
        for i in range(400):
            ts.append(t)
            t += rng.choice((1, 2, 3)) * 10**6 + rng.randrange(2) + (10**14 if i == 200 else 0)
        keyed = [("ab"[i % 2], t, [rng.uniform(-1, 1), None if i % 7 == 3 else float(i)])
                 for i, t in enumerate(ts)]
        text = far_rows(keyed, ["time", "site", "v", "w"])
        for args in (["-w", "5", "-g", "site", "-y", "v,w", "--max-gap", "3ms"],
                     ["--span", "6ms", "-y", "v", "--edges", "interp"],
                     ["-w", "7", "--order", "2", "-y", "v,w", "--stderr"]):
            whole = harness.run(b"", {"in.csv": text}, name="cli_chunk_program",
                                args=[str(1 << 20), "--threads", "1", "-x", "time", *args,
                                      "in.csv"])
            self.assertEqual(whole.status, 0, whole.stderr)
            for read_bytes in (7, 61):
                with self.subTest(args=args, read_bytes=read_bytes):
                    r = harness.run(b"", {"in.csv": text}, name="cli_chunk_program",
                                    args=[str(read_bytes), "--threads", "16", "-x", "time",
                                          *args, "in.csv"])
                    self.assertEqual((r.status, r.stderr, r.stdout),
                                     (0, whole.stderr, whole.stdout))

    def test_a_step_back_of_1_ns_and_the_notes_name_the_exact_stamps(self):
        # Beyond 2^53 ns the doubles of two stamps 1 ns apart are one: the step back is still
        # refused, and the messages and -w auto's note name the stamps as read.
        rng = random.Random(31)
        steps = [i * 1000 + rng.randrange(3) for i in range(200)]
        ys = [math.sin(i / 20) + rng.gauss(0, 0.01) for i in range(200)]
        data = far_text(steps, ys)
        last = cli_reference.exact_stamp(LATE_NS + steps[-1])
        for args in (["-x", "time"], ["-x", "time", "--span", "4us"],
                     ["-x", "time", "-y", "v,v"], ["-x", "time", "--max-gap", "1d"]):
            with self.subTest(args=args):
                r = run(args, data + f"{cli_reference.exact_stamp(LATE_NS + steps[-1] - 1)},1\n"
                        .encode())
                self.assertEqual(r.status, 59)
                self.assertIn(b":203:", r.stderr)
                self.assertIn(last.encode(), r.stderr)
        # With -g the rows' sequencer finds it, in its key.
        keyed = far_rows([(k, t, [y]) for k, t, y in (
            ("a", FAR_ORIGIN_NS, 0.0), ("a", LATE_NS, 1.0), ("b", LATE_NS + 2, 2.0),
            ("a", LATE_NS + 1000, 3.0), ("a", LATE_NS + 999, 4.0))], ["time", "site", "v"])
        r = run(["-x", "time", "-y", "v", "-g", "site"], keyed)
        self.assertEqual(r.status, 59)
        self.assertIn(f":6:1: x goes back, below the x of the point before "
                      f"({cli_reference.exact_stamp(LATE_NS + 1000)})".encode(), r.stderr)
        r = run(["-x", "time", "-w", "auto", "--max-gap", "1d"], data)
        self.assertEqual(r.status, 0)
        self.assertIn(f"from x {cli_reference.exact_stamp(LATE_NS + steps[0])}".encode(), r.stderr)


class FirstX(unittest.TestCase):
    def test_a_missing_first_x_does_not_make_the_column_numbers(self):
        data = (b"time,v\nNA,1\n,2\n2026-12-18T10:00:00Z,3\n2026-12-18T10:00:02Z,4\n"
                b"2026-12-18T10:00:04Z,5\n")
        r = run(["-x", "time"], data)
        self.assertEqual((r.status, r.stdout), (0, b"x,dydx\n2026-12-18T10:00:02Z,0.5\n"))
        self.assertEqual(r.stderr, b"dydx: in.csv: left out 2 lines with a missing x\n")

    def test_a_date_then_a_time_in_blank_separated_data(self):
        # Never a date read alone: its time of day would be the next column.
        for data in (b"2026-12-18 10:00:00 1 5\n2026-12-18 10:00:01 2 6\n",
                     b"2026-12-18T10:00:00 1 5\n2026-12-18 10:00:01 2 6\n"):
            with self.subTest(data=data):
                r = run(["-y", "3"], data)
                self.assertEqual(r.status, 59)
                self.assertIn(b"T", r.stderr)
                self.assertIn(b"a date and a time of day", r.stderr)


class TimeFormats(unittest.TestCase):
    # (format, Python's strptime format, step between readings)
    FORMATS = [
        ("%Y%m%d", "%Y%m%d", datetime.timedelta(days=1)),
        ("%d/%m/%Y %H:%M", "%d/%m/%Y %H:%M", datetime.timedelta(minutes=37)),
        ("%Y-%j %H:%M:%S%z", "%Y-%j %H:%M:%S%z", datetime.timedelta(hours=5, seconds=3)),
        ("%m.%d.%Y %H:%M:%S.%f", "%m.%d.%Y %H:%M:%S.%f",
         datetime.timedelta(seconds=1, microseconds=250)),
    ]

    def test_read_and_written_in_their_format(self):
        # Written by Python's strftime, read by dydx and written back the same, the slopes
        # per day against the exact fit of each window of three (instants by datetime).
        rng = random.Random(3)
        zone = datetime.timezone(datetime.timedelta(hours=-3, minutes=-30))
        for fmt, python_fmt, step in self.FORMATS:
            start = datetime.datetime(1958, 3, 29, 6 if "%H" in fmt else 0,
                                      tzinfo=zone if "%z" in fmt else UTC)
            whens = [start + i * step for i in range(30)]
            texts = [w.strftime(python_fmt) for w in whens]
            if "%f" in fmt:  # dydx writes the digits a fraction needs
                texts = [t.rstrip("0").rstrip(".") for t in texts]
            ys = [rng.uniform(-5, 5) for _ in whens]
            sep = ";" if " " in fmt else " "
            data = (f"t{sep}v\n" + "".join(f"{t}{sep}{y!r}\n" for t, y in zip(texts, ys))).encode()
            with self.subTest(fmt=fmt):
                r = run(["--time-format", fmt, "--per", "d"], data)
                self.assertEqual((r.status, r.stderr), (0, b""))
                out_sep = ";" if sep == ";" else "\t"
                lines = [line.split(out_sep) for line in r.stdout.decode().splitlines()[1:]]
                self.assertEqual([x for x, _ in lines], texts[1:-1])
                for i, (_, slope) in enumerate(lines, start=1):
                    days = [F(int((w - whens[0]).total_seconds() * 10**6), 86400 * 10**6)
                            for w in whens[i - 1:i + 2]]
                    exact = exact_slope(days, ys[i - 1:i + 2])
                    self.assertAlmostEqual(float(slope) / float(exact), 1, delta=1e-12)
                # Each reads back by Python's strptime as the instant it was.
                for (x, _), when in zip(lines, whens[1:]):
                    back = datetime.datetime.strptime(x, python_fmt)
                    if back.tzinfo is None:
                        back = back.replace(tzinfo=UTC)
                    self.assertEqual(back, when)

    def test_epoch_seconds(self):
        # Every nanosecond within 104 days of the first stamp.
        data = b"t v\n-1.5 1\n-1 2\n0.25 4\n8985600.123456789 5\n"
        r = run(["--time-format", "%s.%f", "--edges", "interp"], data)
        self.assertEqual((r.status, r.stderr), (0, b""))
        self.assertEqual([line.split("\t")[0] for line in r.stdout.decode().splitlines()[1:]],
                         ["-1.5", "-1", "0.25", "8985600.123456789"])

    def test_refusals(self):
        rows = [
            (["--time-format", "%H:%M"], 2, b"names no date"),
            (["--time-format", "%Y%m%d%Q"], 2, b"%Q is not one of"),
            (["--time-format", "%s %Y"], 2, b"%s is the whole instant"),
            (["--time-format", "%Y%Y%m%d"], 2, b"twice"),
            (["--time-format", "%d/%m/%Y %H:%M"], 2, b"separates the fields"),  # blanks
        ]
        for args, status, text in rows:
            with self.subTest(args=args):
                r = run(args, b"18/12/2026 10:00 1\n18/12/2026 10:01 2\n18/12/2026 10:03 5\n")
                self.assertEqual(r.status, status, r.stderr)
                self.assertIn(text, r.stderr)
        r = run(["--time-format", "%d/%m/%Y"], b"x;v\n18/12/2026;1\n31/02/2026;2\n")
        self.assertEqual((r.status, r.stderr), (59, b"dydx: in.csv:3:1: '31/02/2026': no such date\n"))
        r = run(["--time-format", "%d/%m/%Y"], b"x;v\n18/12/2026;1\n2026-12-19;2\n")
        self.assertEqual((r.status, r.stderr), (59, b"dydx: in.csv:3:1: '2026-12-19': not a time "
                                                    b"stamp of the time format\n"))


class Units(unittest.TestCase):
    DAYS = b"day,v\n1,2\n2,4\n3,9\n"

    def test_per_needs_a_unit_of_x(self):
        r = run(["--per", "h"], self.DAYS)
        self.assertEqual(r.status, 2)
        self.assertIn(b"--x-unit", r.stderr)
        r = run(["--per", "h"], text_of([0, 10**9, 3 * 10**9], [1.0, 2.0, 4.0]))
        self.assertEqual((r.status, rows(r.stdout)), (0, [(cli_reference.exact_stamp(
            START_NS + 10**9), 3600.0)]))
        r = run(["--x-unit", "d"], text_of([0, 10**9, 3 * 10**9], [1.0, 2.0, 4.0]))
        self.assertEqual(r.status, 2)

    def test_x_unit_converts(self):
        # Day numbers: slopes per day, per hour 1/24 of them; a span of 48h is 2 days.
        r = run(["--x-unit", "d", "--per", "h"], self.DAYS)
        self.assertEqual((r.status, r.stdout), (0, b"x,dydx\n2," +
                                                cli_reference.shortest(3.5 * (1 / 24)).encode() +
                                                b"\n"))
        self.assertEqual(run(["--x-unit", "d", "--span", "48h"], self.DAYS).stdout,
                         run(["--span", "2"], self.DAYS).stdout)


if __name__ == "__main__":
    unittest.main()
