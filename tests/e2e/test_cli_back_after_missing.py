"""An x that goes back below a row whose y is missing: the run ends at its line with the
message of one whole read, whichever chunk the missing row ends. The check at a chunk's start
once measured from the last point kept, so the row past a chunk's last missing y could go
below it unnoticed (status 0) where the parse, inside a chunk, refused it."""

import unittest

import harness

CASES = [
    ("plain x", b"t,a\n0.5,1\n1.5,2\n2.5,NA\n2.0,3\n4.5,4\n5.5,5\n", ["-w", "2"], b"2.5"),
    ("time stamps", b"t,a\n2026-01-01T00:00:00Z,1\n2026-01-01T00:00:01Z,2\n"
     b"2026-01-01T00:00:03Z,\n2026-01-01T00:00:02Z,3\n2026-01-01T00:00:05Z,4\n",
     ["-w", "2"], b"2026-01-01T00:00:03Z"),
    ("--max-gap", b"t,a\n0.5,1\n1.5,2\n2.5,NA\n2.0,3\n4.5,4\n5.5,5\n",
     ["-w", "2", "--max-gap", "5"], b"2.5"),
]


class BackAfterAMissingY(unittest.TestCase):
    def test_every_chunk_size_ends_at_the_line(self):
        for name, text, args, before in CASES:
            for read_bytes in range(7, len(text) + 2):
                with self.subTest(name, read_bytes=read_bytes):
                    r = harness.run(b"", {"in.csv": text}, name="cli_chunk_program",
                                    args=[str(read_bytes), "--threads", "2", *args, "in.csv"])
                    self.assertEqual((r.status, r.stderr),
                                     (59, b"dydx: in.csv:5:1: x goes back, below the x of the "
                                      b"point before (" + before + b")\n"))


if __name__ == "__main__":
    unittest.main()
