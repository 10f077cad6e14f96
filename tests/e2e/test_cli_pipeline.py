"""The streaming pipeline over chunk edges: reads of a few bytes put the edges inside numbers,
at line ends, in comments, inside quotes and between the CR and LF of a line end; every read
size and thread count gives the reference's bytes (or, for the input syntax of syntax_rows,
those of one whole read on one thread), and a bad line in a later chunk is the one reported
while the chunks before it are written."""

import math
import unittest

import cli_reference
import harness

POINTS = [(float(i) / 4, math.sin(i / 5) + i / 100) for i in range(120)]


def data(points, end=b"\n", comments=False):
    out = []
    for i, (x, y) in enumerate(points):
        if comments and i % 7 == 0:
            out.append(b"# comment at point %d, longer than a short read\n" % i)
        out.append(f"{x!r} {y!r}".encode() + end)
    return b"".join(out)


def comma(value):
    return repr(value).replace(".", ",")


def stamp(seconds):
    """An ISO 8601 time stamp of 2026-12-18, a fraction where the second has one."""
    minute, second = divmod(seconds, 60)
    whole = int(second)
    fraction = repr(second - whole)[1:] if second != whole else ""
    return f"2026-12-18T10:{int(minute):02d}:{whole:02d}{fraction}Z"


# Uneven steps of whole quarters of a second, so that the stamps and their seconds are exact.
STAMP_STEPS = [0.25 * (1 + i % 5) for i in range(len(POINTS))]
STAMP_SECONDS = [sum(STAMP_STEPS[:i]) for i in range(len(POINTS))]


# The keys of keyed_rows: quoted ones holding separators, quotes and line ends, and two empty
# ones (their rows left out); uneven turns, each key's x apart from the others', so that x
# rises within a key and goes back between keys.
KEYS = ["north", '"a, b"', '"line\r\nend"', '"lone\rCR"', '"l\nf"', '"say ""hi"""', '"x;y|z"',
        "", '""']
KEY_TURNS = [0, 1, 0, 2, 3, 1, 4, 5, 0, 6, 7, 1, 2, 8, 6]


def key_lines(row, end=b"\n", gap_after=None):
    """One line per point from row(i, key, x, y), x moved on by the key's place and, after
    point gap_after, by a gap."""
    out = []
    for i, (x, y) in enumerate(POINTS):
        k = KEY_TURNS[i % len(KEY_TURNS)]
        x += 40 * k + (8 if gap_after is not None and i > gap_after else 0)
        out.append(row(i, KEYS[k], x, y).encode() + end)
    return b"".join(out)


def keyed_rows():
    """The rows of syntax_rows with -g keys."""
    words = ["", "NA", "n/a", "NULL"]

    def y_or_word(value, missing, i):
        return words[i % len(words)] if missing else repr(value)

    several = key_lines(lambda i, k, x, y: f"{x!r};{k};{y_or_word(y, i % 3 == 0, i)};"
                        f"{y_or_word(x * y, i % 5 == 2, i)}")

    def late_empty(k, i):
        # The empty keys named up to point 100, the first empty one after it refused.
        return {"": "south", '""': "west"}.get(k, k) if i <= 100 else k

    stamped = b"time,site,a,b\r\n" + b"".join(
        f"{stamp(t)},{KEYS[KEY_TURNS[i % len(KEY_TURNS)]]},{y_or_word(y, i % 7 == 3, i)},"
        f"{y_or_word(-y, i % 4 == 1, i + 1)}\r\n".encode()
        for i, (t, (_, y)) in enumerate(zip(STAMP_SECONDS, POINTS)))
    return [
        ("keys by name", b"x,site,y\r\n" + key_lines(lambda i, k, x, y: f"{x!r},{k},{y!r}",
                                                      b"\r\n"),
         ["-q", "-g", "site", "-y", "y"], None),
        ("keys by number, several y columns with missing values", several,
         ["-q", "-g", "2", "-y", "3,4"], None),
        ("keys with gaps", b"x|k|y\n" + key_lines(lambda i, k, x, y: f"{x!r}|{k}|{y!r}",
                                                  gap_after=60),
         ["-q", "--delimiter", "|", "-g", "k", "-y", "3", "--max-gap", "4"], None),
        ("keys, time stamps, two y columns, gaps", stamped,
         ["-q", "-x", "time", "-g", "site", "-y", "a,b", "--max-gap", "6s"], None),
        ("keys, an empty key refused", b"x,site,y\n" + key_lines(
            lambda i, k, x, y: f"{x!r},{late_empty(k, i)},{y!r}"),
         ["-g", "site", "-y", "y", "--missing=error"], None),
        ("keys, x goes back within a key", b"x,site,y\n" + key_lines(
            lambda i, k, x, y: f"{x - 3 if i == 101 else x!r},{k},{y!r}"),
         ["-q", "-g", "site", "-y", "y"], None),
        ("keys, a span window", b"x,site,y\n" + key_lines(
            lambda i, k, x, y: f'"{x!r}",{k},"{y!r}"', gap_after=30),
         ["-q", "-g", "site", "-y", "y", "--span", "3.3", "--edges", "interp"], None),
    ]


def syntax_rows():
    """(name, text, options, the points of the reference fit or None) of the input syntax:
    each row's text is cut by every read size. A row of keys (-g) is one more row here."""
    notes = ["a, b", "line\r\nend", "lone\rCR", "l\nf", 'say ""hi""', "x;y|z", ""]
    quoted = b'"x","temp, C","note"\r\n' + b"".join(
        f'"{x!r}","{y!r}","{notes[i % len(notes)]}"\r\n'.encode()
        for i, (x, y) in enumerate(POINTS))
    words = ["", "NA", "n/a", "NULL", "None", "NaN", "-nan", " nA "]
    missing = b"x,y\n" + b"".join(
        f"{x!r},{y!r}\n{words[i % len(words)]},{y!r}\n{x!r},{words[(i + 3) % len(words)]}\n"
        .encode() for i, (x, y) in enumerate(POINTS))
    stamped = b"time,a,b\r\n" + b"".join(
        f"{stamp(t)},{y!r},{y * x!r}\r\n{'NA' if i % 9 == 4 else ''},{y!r},1\r\n".encode()
        for i, (t, (x, y)) in enumerate(zip(STAMP_SECONDS, POINTS)))
    stamped_one = b"".join(f"{stamp(t)};{comma(y) if i % 6 else 'null'}\n".encode()
                           for i, (t, (_, y)) in enumerate(zip(STAMP_SECONDS, POINTS)))
    mark = b"\xef\xbb\xbf"
    return keyed_rows() + [
        ("mark, header, CR LF", mark + b"x,y\r\n" + data(POINTS, b"\r\n"), [], POINTS),
        ("mark, lone CR", mark + data(POINTS, b"\r", comments=True), [], POINTS),
        ("quotes holding separators and line ends", quoted, ["-y", '"temp, C"'], POINTS),
        ("decimal comma, semicolons", b"x;y;n\n" + b"".join(
            f'{comma(x)};{comma(y)};"{i};{i}"\n'.encode() for i, (x, y) in enumerate(POINTS)),
         ["--decimal-comma"], POINTS),
        ("delimiter", b"".join(f'{x!r}|"{y!r}"|"a|b"\r\n'.encode() for x, y in POINTS),
         ["--delimiter", "|"], POINTS),
        ("missing values skipped", missing, ["-q"], POINTS),
        ("missing values refused", b"x,y\n" + data(POINTS[:90], b"\r\n").replace(b" ", b",") +
         b"22.5, nA \r\n" + data(POINTS[91:]), ["--missing=error"], None),
        ("time stamps, two y columns", stamped, ["-q", "-x", "time", "-y", "a,b"], None),
        ("time stamps, decimal comma", stamped_one, ["-q", "--decimal-comma"], None),
        ("several y columns, quotes", b"".join(
            f'{x!r},"{y!r}",{x * y!r},"{-y!r}"\n'.encode() for x, y in POINTS),
         ["-y", "2-4"], None),
    ]


def run(read_bytes, args, files, stdin=b""):
    return harness.run(stdin, files, name="cli_chunk_program", args=[str(read_bytes), *args])


class ChunkEdges(unittest.TestCase):
    def same_everywhere(self, text, args, expected, reads=(1, 2, 3, 7, 13, 64, 4096)):
        for read_bytes in reads:
            for threads in ("1", "4"):
                with self.subTest(read_bytes=read_bytes, threads=threads, args=args):
                    r = run(read_bytes, ["-q", "--threads", threads, *args, "in.dat"],
                            {"in.dat": text})
                    self.assertEqual((r.status, r.stderr), (0, b""))
                    self.assertEqual(r.stdout, expected)

    def test_edges_anywhere(self):
        rows = [
            ("plain", data(POINTS)),
            ("comments", data(POINTS, comments=True)),
            ("CR LF", data(POINTS, b"\r\n")),
            ("no last line end", data(POINTS)[:-1]),
            ("header", b"x y\n" + data(POINTS)),
            ("byte-order mark", b"\xef\xbb\xbf" + data(POINTS)),
            ("lone CR", data(POINTS, b"\r", comments=True)),
            ("quotes", b'"x","y","note"\n' + b"".join(
                f'"{x!r}",{y!r},"a, b\r\nc ""{i}"" d"\r\n'.encode()
                for i, (x, y) in enumerate(POINTS))),
            ("missing", b"".join(f"{x!r} {y!r}\nNA {y!r}\n".encode() for x, y in POINTS)),
        ]
        for name, text in rows:
            for window, edges in ((2, "none"), (6, "interp")):
                self.same_everywhere(text, ["-w", str(window), "--edges", edges,
                                            "--format=fields"],
                                     cli_reference.lines(POINTS, window, edges=edges))

    def test_input_syntax_anywhere(self):
        # Every read size and thread count gives the bytes, standard error and status of one
        # whole read on one thread; where the reference fit applies, those are its bytes.
        for name, text, args, points in syntax_rows():
            window = [] if "--span" in args else ["-w", "4"]
            full = [*window, "--edges", "interp", "--format=csv", *args]
            whole = run(1 << 20, ["--threads", "1", *full, "in.dat"], {"in.dat": text})
            with self.subTest(name, whole=True):
                refused = "--missing=error" in args or "goes back" in name
                self.assertEqual(whole.status, 59 if refused else 0)
                self.assertGreater(whole.stdout.count(b"\n"), 20)
                if points is not None:
                    self.assertEqual(whole.stdout, cli_reference.lines(points, 4, "csv",
                                                                       edges="interp"))
            for read_bytes in (1, 2, 3, 7, 13, 64, 4096):
                for threads in (["--threads", "1"], ["--threads", "4"], []):  # [] is all
                    with self.subTest(name, read_bytes=read_bytes, threads=threads):
                        r = run(read_bytes, [*threads, *full, "in.dat"], {"in.dat": text})
                        self.assertEqual((r.status, r.stderr, r.stdout),
                                         (whole.status, whole.stderr, whole.stdout))

    def test_line_end_at_every_edge(self):
        text = b"".join(b"%d %d\n" % (i, i * i) for i in range(10, 60))  # 6 bytes a line
        pts = [(float(i), float(i * i)) for i in range(10, 60)]
        self.same_everywhere(text, ["--format", "csv"], cli_reference.lines(pts, 2, "csv"),
                             reads=(6, 12, 18))

    def test_windows_wider_than_a_chunk(self):
        for window in (50, 119, 120):
            for edges in ("none", "interp"):
                self.same_everywhere(data(POINTS), ["-qw", str(window), "--edges", edges,
                                                    "--format=fields"],
                                     cli_reference.lines(POINTS, window, edges=edges),
                                     reads=(16, 200))

    def test_the_fit_family_anywhere(self):
        # Three y columns; every setting's bytes from one whole read on one thread.
        text = b"".join(f"{x!r} {y!r} {y * y!r} {x - y!r}\n".encode() for x, y in POINTS)
        settings = [
            ["--order", "2", "--derivative", "2", "-w", "8"],
            ["--order", "3", "--derivative", "0", "-w", "30", "--edges", "shrink"],
            ["--order", "2", "--span", "3.3", "--edges", "interp", "--stderr"],
            ["--span", "40", "--edges", "shrink", "--stderr"],  # wider than many chunks
            ["--order", "4", "--derivative", "1", "--span", "2.6"],
        ]
        for args in settings:
            full = [*args, "-y", "2-4", "--format=csv"]
            whole = run(1 << 20, ["--threads", "1", *full, "in.dat"], {"in.dat": text})
            self.assertEqual((whole.status, whole.stderr), (0, b""), args)
            self.same_everywhere(text, full, whole.stdout, reads=(5, 37, 300))

    def test_bad_line_in_a_later_chunk(self):
        points = [(float(i), math.cos(i / 50)) for i in range(20000)]
        text = data(points[:15000]) + b"15000 bad\n" + data(points[15001:]) + b"20000 worse\n"
        message = b"dydx: in.dat:15001:2: 'bad' is not a number\n"
        expected = cli_reference.lines(points[:15000], 4, "csv")
        for read_bytes in (100, 4096):
            for threads in ("1", "4", "15"):
                with self.subTest(read_bytes=read_bytes, threads=threads):
                    args = ["--threads", threads, "-w", "4", "--format", "csv"]
                    r = run(read_bytes, [*args, "in.dat"], {"in.dat": text})
                    self.assertEqual((r.status, r.stderr), (59, message))
                    self.assertEqual(r.stdout, expected)
                    r = run(read_bytes, [*args, "-o", "out.csv", "in.dat"], {"in.dat": text})
                    self.assertEqual((r.status, r.stderr, r.stdout), (59, message, b""))
                    self.assertEqual(sorted(r.files), ["in.dat"])


if __name__ == "__main__":
    unittest.main()
