"""Standard input as the readers see it: a redirected file and a pipe are never read beyond
the line in hand, a terminal hands over one line per read, and a line too long for the
memory is report 22."""

import os
import resource
import tempfile
import unittest

import harness

POINTS = b"1 2\n2 4\n3 6\n4 8\n"


def report(number, text):
    return b"numrun: severe (%d): %s, unit -4, file CONIN$\n" % (number, text)


def first_line(data):
    return data[:data.index(b"\n") + 1] if b"\n" in data else data



class RedirectedInput:
    """Standard input from a file or a pipe holding `data`; `rest()` reads what the run left."""

    def __init__(self, data, kind):
        if kind == "file":
            self.stream = tempfile.TemporaryFile()
            self.stream.write(data)
            self.stream.seek(0)
        else:
            r, w = os.pipe()
            os.write(w, data)
            os.close(w)
            self.stream = os.fdopen(r, "rb")

    def rest(self):
        chunks = []
        while chunk := os.read(self.stream.fileno(), 65536):
            chunks.append(chunk)
        return b"".join(chunks)

    def close(self):
        self.stream.close()


class LeftUnread(unittest.TestCase):
    def check(self, data, expected_status, expected_rest, first_err=b"", files=None):
        for kind in ("file", "pipe"):
            with self.subTest(kind=kind):
                source = RedirectedInput(data, kind)
                try:
                    r = harness.run(source.stream, files)
                    self.assertEqual(r.status, expected_status)
                    self.assertEqual(first_line(r.stderr), first_err)
                    self.assertEqual(source.rest(), expected_rest)
                finally:
                    source.close()

    def test_failed_window_size_leaves_the_next_line(self):
        self.check(b"abc\nNEXT LINE\r\nand more\n", 59, b"NEXT LINE\r\nand more\n",
                   report(59, b"list-directed I/O syntax error"))

    def test_whole_dialogue_leaves_what_follows_the_third_answer(self):
        # CR LF answers: the CR goes with the terminator, so the names are found.
        self.check(b"2 junk\r\nin.dat\r\nout.dat\r\n5 10\n6 12\n", 0, b"5 10\n6 12\n",
                   files={"in.dat": POINTS})

    def test_empty_input_is_report_24(self):
        self.check(b"", 24, b"", report(24, b"end-of-file during read"))


@unittest.skipIf(harness.WINDOWS, "a pseudo-terminal is no Windows console")
class TerminalInput(unittest.TestCase):
    def test_blank_lines_wait_for_a_value_and_end_of_input_is_report_24(self):
        t = harness.Terminal(files={"in.dat": POINTS})
        try:
            t.read_until(b"Enter the number of points")
            t.type(b"\n  \n")
            t.read_until(b"\r\n  \r\n")  # the echo of the two blank lines
            self.assertTrue(t.is_waiting())
            self.assertNotIn(b"Enter INPUT", t.screen)
            t.type(b"6\n")
            t.read_until(b"Enter INPUT FileName")
            t.type(b"\x04")  # the terminal's end of input: a read of no bytes
            self.assertEqual(t.wait(), 24)
            self.assertIn(report(24, b"end-of-file during read").replace(b"\n", b"\r\n"),
                          t.screen)
        finally:
            t.close()


@unittest.skipIf(harness.sanitized_build(), "the sanitizers' allocator does not fail softly")
@unittest.skipIf(harness.WINDOWS, "no address-space limit for a Windows process here")
@unittest.skipIf(harness.EMULATED, "the emulator maps the program's memory in its own space, not "
                 "where the limit falls")
class LineTooLong(unittest.TestCase):
    def test_line_beyond_the_memory_is_report_22(self):
        with tempfile.TemporaryFile() as stream:
            stream.truncate(256 << 20)  # a hole of 256 MiB: one line with no terminator
            r = harness.run(stream, rlimits={resource.RLIMIT_AS: 64 << 20})
        self.assertEqual(r.status, 22)
        self.assertEqual(first_line(r.stderr), report(22, b"input record too long"))


if __name__ == "__main__":
    unittest.main()
