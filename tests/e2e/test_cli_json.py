"""--format json (JSON Lines) against the csv output of the same run: for every setting of
stored_cases.py and a file of keys JSON must escape, each line one object whose keys are the
csv header's names in order, each number the csv field's very text (a JSON number), time
stamps and keys strings, and what csv leaves empty, or writes nan or inf, null; read back by
Python's json module and by pandas.read_json(lines=True), on one thread and on many."""

import csv
import io
import json
import os
import unittest

import harness
import stored_cases

try:
    import pandas
except ImportError:  # the Debian python3 of tests/CMakeLists.txt has it
    pandas = None

STORED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stored")

# Keys with a tab, a backslash, a quote, a control character and a letter beyond ASCII.
ESCAPED_KEYS = ("t\tab", "back\\slash", 'say "hi"', "bell\x07", "caf\u00e9")
ESCAPES = "".join(f'{i},"{ESCAPED_KEYS[i % 5].replace(chr(34), chr(34) * 2)}",{i * i % 17}\n'
                  for i in range(60)).encode()


def with_format(args, fmt):
    out = list(args)
    if "--format" in out:
        out[out.index("--format") + 1] = fmt
    else:
        out += ["--format", fmt]
    return out


def cases():
    for name, source, args in stored_cases.CASES:
        with open(os.path.join(STORED, source), "rb") as f:
            yield name, source, f.read(), args
    yield "escaped keys", "keys.csv", ESCAPES, ["-w", "3", "-g", "2", "-y", "3", "-x", "1"]


def csv_rows(text):
    return list(csv.reader(io.StringIO(text.decode())))


def json_field(csv_text):
    # What the json line holds for a csv field: null, or the text as it is.
    return None if csv_text in ("", "nan", "-nan", "inf", "-inf") else csv_text


class JsonLines(unittest.TestCase):
    def run_both(self, source, text, args, threads):
        common = ["--threads", threads, *args, source]
        as_csv = harness.run(b"", {source: text}, args=with_format(common, "csv"))
        as_json = harness.run(b"", {source: text}, args=with_format(common, "json"))
        return as_csv, as_json

    def test_each_line_the_csv_line_as_an_object(self):
        for name, source, text, args in cases():
            for threads in ("1", "7"):
                with self.subTest(name, threads=threads):
                    as_csv, as_json = self.run_both(source, text, args, threads)
                    self.assertEqual((as_json.status, as_json.stderr),
                                     (as_csv.status, as_csv.stderr))
                    rows = csv_rows(as_csv.stdout)
                    lines = as_json.stdout.split(b"\r\n" if "--crlf" in args else b"\n")
                    self.assertEqual(lines[-1], b"")
                    self.assertEqual(len(lines) - 1, max(len(rows) - 1, 0))
                    for row, line in zip(rows[1:], lines):
                        # Numbers read as their texts, to compare them with csv's exactly.
                        raw = json.loads(line, parse_float=str, parse_int=str,
                                         parse_constant=self.fail)
                        self.assertEqual(list(raw), rows[0])
                        self.assertEqual(list(raw.values()), [json_field(f) for f in row])
                        typed = json.loads(line)
                        for key, value in typed.items():
                            if isinstance(value, str):  # a key or a time stamp
                                self.assertIn(key, (rows[0][0], "x"))

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_pandas_reads_the_frame_csv_gives(self):
        for name, source, text, args in cases():
            with self.subTest(name):
                as_csv, as_json = self.run_both(source, text, args, "4")
                if as_json.stdout == b"":  # no line: JSON Lines have no header
                    continue
                want = pandas.read_csv(io.BytesIO(as_csv.stdout), float_precision="round_trip",
                                       keep_default_na=False, na_values=[""])
                got = pandas.read_json(io.BytesIO(as_json.stdout), lines=True,
                                       precise_float=True, convert_dates=False, dtype=False)
                self.assertEqual(list(got.columns), list(want.columns))
                pandas.testing.assert_frame_equal(got, want, check_dtype=False, rtol=0, atol=0)


if __name__ == "__main__":
    unittest.main()
