"""Memory that cannot be had: dydx runs with its address space limited, on input lines too
long for it. The record buffer that cannot grow for a line is report 22, and memory refused
for a copy that a read needs is report 41; the run never dies by a signal, and the output
file is left made and empty.

The sanitizers reserve far more address space than any such limit allows, so a sanitizer
build skips these runs."""

import os
import resource
import tempfile
import unittest

import harness

MB = 1 << 20
LIMIT = 240 * MB  # the tool itself needs some 15 MB


def sparse_line(path, size):
    """A line of `size` NUL bytes and no line end, with no disk blocks behind it."""
    with open(path, "wb") as f:
        f.truncate(size)


def repeated_long_number(path, size):
    """One line: a repeat count before a number of `size` digits. The line fits in a record
    buffer of 128 MB, and the copy of the number that the repeat keeps does not fit beside it."""
    with open(path, "wb") as f:
        f.write(b"2*")
        block = b"0" * MB
        for _ in range(size // MB):
            f.write(block)
        f.write(b"0" * (size % MB) + b"1\n")


ROWS = [
    # (what, writes the input file, the report)
    ("a line of 1 GB", lambda path: sparse_line(path, 1024 * MB), 22,
     "input record too long, unit 7, file {path}"),
    ("a repeated number of 124 MB", lambda path: repeated_long_number(path, 124 * MB), 41,
     "insufficient virtual memory"),
]


@unittest.skipIf(harness.sanitized_build(), "the sanitizers cannot run in a small address space")
@unittest.skipIf(harness.EMULATED, "the emulator maps the program's memory in its own space, not "
                 "where the limit falls")
class MemoryLimitTest(unittest.TestCase):
    def test_lines_too_long_for_the_memory(self):
        for what, write, number, text in ROWS:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="dydx-mem-") as folder:
                # Outside the run's folder, so the test never reads it back.
                path = os.path.join(os.path.realpath(folder), "in.dat")
                write(path)
                size = os.path.getsize(path)
                r = harness.run_dydx(2, path, "out.dat",
                                     rlimits={resource.RLIMIT_AS: LIMIT})
                self.assertEqual(r.stderr.split(b"\n")[0],
                                 f"numrun: severe ({number}): {text}".format(path=path).encode())
                self.assertEqual(r.status, number)
                self.assertEqual(r.files, {"out.dat": b""})
                self.assertEqual(os.path.getsize(path), size)


if __name__ == "__main__":
    unittest.main()
