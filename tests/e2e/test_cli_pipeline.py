"""The streaming pipeline over chunk edges: reads of a few bytes put the edges inside numbers,
at line ends, in comments and between the CR and LF of a line end; every read size and
thread count gives the reference's bytes, and a bad line in a later chunk is the one reported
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
