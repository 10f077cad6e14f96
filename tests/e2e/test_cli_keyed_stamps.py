"""Keys of one y column with time stamps: each key's lines are those of its own points read
alone (no keys), whatever the chunks and threads. The row sequencer's one-column path takes
no exact stamps, so these rows go its general way; a key's first point, held until a second
came, was once fed back as if it were the one-column path's (x, y) pair."""

import datetime
import random
import unittest

import harness

BASE = datetime.datetime(2026, 1, 1)


def stamp(seconds):
    return (BASE + datetime.timedelta(seconds=seconds)).strftime("%Y-%m-%dT%H:%M:%SZ")


def rows():
    # Keys of one, two and many points, interleaved; one key's points a second apart.
    rng = random.Random(29)
    out, last = [], {}
    for i in range(400):
        key = rng.choice(["a", "b", "c", "d"]) if i % 5 else f"one{i}"
        t = last.get(key, i) + rng.choice([1, 2, 3])
        last[key] = t
        out.append((key, t, round(rng.uniform(-5, 5) + t / 7, 3)))
    out.append(("pair", 5000, 1.0))
    out.append(("pair", 5003, 2.0))
    return out


SETTINGS = [
    ["-w", "2"],
    ["-w", "2", "--edges", "interp"],
    ["-w", "4", "--edges", "shrink", "--order", "2", "--stderr"],
    ["--span", "7s", "--edges", "shrink"],
    ["-w", "6", "--robust", "--edges", "interp", "--derivative", "0"],
]


def text(points, keyed=True):
    head = "t,k,v\n" if keyed else "t,v\n"
    return (head + "".join(f"{stamp(t)},{k},{v}\n" if keyed else f"{stamp(t)},{v}\n"
                           for k, t, v in points)).encode()


def run(args, data, read_bytes=1 << 20, threads="1"):
    return harness.run(b"", {"in.csv": data}, name="cli_chunk_program",
                       args=[str(read_bytes), "-q", "--threads", threads, "-x", "t", "-y", "v",
                             "--format", "csv", *args, "in.csv"])


class KeysOfOneColumnWithStamps(unittest.TestCase):
    def test_each_key_as_its_points_alone(self):
        points = rows()
        for args in SETTINGS:
            keyed = run([*args, "-g", "k"], text(points))
            self.assertEqual(keyed.status, 0, args)
            lines = keyed.stdout.decode().splitlines()[1:]
            for key in sorted({k for k, _, _ in points}):
                with self.subTest(args=args, key=key):
                    alone = run(args, text([p for p in points if p[0] == key], keyed=False))
                    self.assertEqual([line.split(",", 1)[1] for line in lines
                                      if line.split(",", 1)[0] == key],
                                     alone.stdout.decode().splitlines()[1:])

    def test_the_bytes_of_one_read_on_any_chunks_and_threads(self):
        data = text(rows())
        for args in SETTINGS:
            whole = run([*args, "-g", "k"], data)
            for read_bytes, threads in ((7, "16"), (61, "4"), (997, "3")):
                with self.subTest(args=args, read_bytes=read_bytes):
                    r = run([*args, "-g", "k"], data, read_bytes, threads)
                    self.assertEqual((r.status, r.stderr, r.stdout),
                                     (whole.status, whole.stderr, whole.stdout))


if __name__ == "__main__":
    unittest.main()
