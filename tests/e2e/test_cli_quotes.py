"""Quotes that lose nothing: a quote inside a field that does not start with one is a
character of it, as Python's csv module reads it (the reference here), whatever the reads'
cuts; quotes left open at the end of the input, in a data line or the header, are an error 59
naming the line where they opened."""

import csv
import io
import unittest

import cli_reference
import harness

NOTES = ['5"3', 'O"Brien', 'a "b" c', '"quoted, with a comma"', '""', 'x""y', '"a ""b"""']


def data(sep=","):
    lines = [f"x{sep}y{sep}note"]
    for i in range(40):
        y = (i * 7) % 11 + i * 0.5
        lines.append(f"{i}{sep}{y!r}{sep}{NOTES[i % len(NOTES)]}")
    return ("\n".join(lines) + "\n").encode()


def python_points(text, sep):
    rows = list(csv.reader(io.StringIO(text.decode()), delimiter=sep))[1:]
    return [(float(r[0]), float(r[1])) for r in rows]


def run(read_bytes, args, text):
    return harness.run(b"", {"in.csv": text}, name="cli_chunk_program",
                       args=[str(read_bytes), *args, "in.csv"])


class Quotes(unittest.TestCase):
    def test_a_quote_inside_a_field_is_a_character(self):
        for sep in (",", ";"):
            text = data(sep)
            points = python_points(text, sep)
            self.assertEqual(len(points), 40)
            expected = cli_reference.lines(points, 2, "csv" if sep == "," else "semicolons")
            # Reads of 7 bytes cut inside and around every quote.
            for read_bytes in (7, 4096):
                with self.subTest(sep=sep, read_bytes=read_bytes):
                    r = run(read_bytes, ["--threads", "2"], text)
                    self.assertEqual((r.status, r.stderr), (0, b""))
                    self.assertEqual(r.stdout, expected)

    def test_the_note_column_reads_as_python_reads_it(self):
        # The notes as keys: read back from the output by Python's csv module, each key is
        # the text it reads in the input.
        text = data()
        notes = {row[2] for row in list(csv.reader(io.StringIO(text.decode())))[1:]}
        r = run(4096, ["-g", "3", "--edges", "interp"], text)
        # An empty key ("") is missing.
        self.assertEqual((r.status, r.stderr),
                         (0, b"dydx: in.csv: left out 6 lines with a missing key\n"))
        keys = {row[0] for row in list(csv.reader(io.StringIO(r.stdout.decode())))[1:]}
        self.assertEqual(keys, notes - {""})

    def test_quotes_left_open(self):
        rows = [
            (b"x,y\n1,2\n2,\"3\n3,4\n4,5\n", b"in.csv:3: ", b""),
            # The lines before it are written, as before any other bad line.
            (b"x,y\n1,2\n2,3\n3,4\n\"4,5", b"in.csv:5: ", b"x,dydx\n2,1\n"),
            (b"\"x,y\n1,2\n2,3\n3,4\n", b"in.csv:1: ", b""),
            (b"# a comment\nx,\"y\n1,2\n", b"in.csv:2: ", b""),
        ]
        for text, place, before in rows:
            for read_bytes in (3, 4096):
                with self.subTest(text=text, read_bytes=read_bytes):
                    r = run(read_bytes, [], text)
                    self.assertEqual((r.status, r.stdout), (59, before))
                    self.assertEqual(r.stderr, b"dydx: " + place + b"a quote opened on this "
                                     b"line is not closed by the end of the input\n")


if __name__ == "__main__":
    unittest.main()
