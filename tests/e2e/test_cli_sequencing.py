"""The chunks sequenced by whichever worker parses the next one in order: thousands of tiny
chunks on 16 threads, run a few times over, give the bytes, the messages and the status of
one whole read on one thread; on keys, on several y columns whose first missing value (which
hands the run to the row sequencer) comes late, and on a bad line late in the input; with
kernels, sandwich errors and robust fits (the note of the windows that did not settle too)."""

import math
import unittest

import harness

ROWS = 3000


def keyed():
    # Three keys, two y columns with missing values, and a gap in one key.
    lines = [b"t,site,a,b\n"]
    for i in range(ROWS):
        key = "abc"[i % 3]
        x = i + (50 if key == "b" and i > 1500 else 0)
        a = "" if i % 11 == 3 else repr(math.sin(i / 9) * 5 + i)
        b = "NA" if i % 13 == 5 else repr(math.cos(i / 7))
        lines.append(f"{x},{key},{a},{b}\n".encode())
    return b"".join(lines)


def plain(missing_at=None, bad_at=None, spikes=False):
    lines = []
    for i in range(ROWS):
        y = repr(math.sin(i / 20) + i / 100 + (40 if spikes and i % 37 == 0 else 0)
                 + (math.sin(i * 7.3) / 10 if spikes else 0))
        if i == missing_at:
            y = "NA"
        lines.append(f"{i / 4!r} {y} {math.cos(i / 30)!r}\n".encode())
    if bad_at is not None:
        lines[bad_at] = b"1.5 2 3\n"  # x goes back
    return b"".join(lines)


CASES = [
    ("keys, gaps, missing values", keyed(),
     ["-w", "5", "-x", "t", "-g", "site", "-y", "a,b", "--max-gap", "10"]),
    ("one y column", plain(), ["-w", "7", "-y", "2"]),
    ("today's slopes with their errors in the slopes' lanes, the first missing value late",
     plain(missing_at=2400), ["-w", "40", "--stderr", "-y", "2,3"]),
    ("several y columns, the first missing value late", plain(missing_at=2400),
     ["-w", "4", "--edges", "interp", "-y", "2,3"]),
    ("x going back late", plain(bad_at=2700), ["-w", "4", "-y", "2,3"]),
    ("x going back late, a span", plain(bad_at=2700), ["--span", "3", "-y", "2"]),
    ("keys, a kernel, hc3 errors", keyed(),
     ["-w", "9", "--order", "2", "-x", "t", "-g", "site", "-y", "a,b", "--kernel", "tricube",
      "--errors", "hc3"]),
    ("robust, a kernel, several y columns, the first missing value late",
     plain(missing_at=2400, spikes=True),
     ["-w", "8", "--robust", "--kernel", "epanechnikov", "--stderr", "--edges", "shrink",
      "-y", "2,3"]),
    ("robust, a span", plain(spikes=True),
     ["--span", "4", "--robust", "--order", "2", "--derivative", "0", "--edges", "interp"]),
]


def run(read_bytes, threads, args, text):
    return harness.run(b"", {"in.dat": text}, name="cli_chunk_program",
                       args=[str(read_bytes), "--threads", threads, *args, "in.dat"])


class ManyChunksOnManyThreads(unittest.TestCase):
    def test_every_run_the_bytes_of_one_thread(self):
        for name, text, args in CASES:
            whole = run(1 << 20, "1", args, text)
            self.assertIn(whole.status, (0, 59), name)
            for read_bytes in (7, 61):
                for attempt in range(4):
                    with self.subTest(name, read_bytes=read_bytes, attempt=attempt):
                        r = run(read_bytes, "16", args, text)
                        self.assertEqual((r.status, r.stderr), (whole.status, whole.stderr))
                        self.assertEqual(r.stdout, whole.stdout)


if __name__ == "__main__":
    unittest.main()
