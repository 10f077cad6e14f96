"""The command line's kernels, error kinds and robust fits: the worked examples of the README
and the manual page run on their files and compared with the text shown, the same numbers as
the fit layer gives (tests/e2e/test_fit_weighted.py holds them to their references), the
usage errors of the new options, and the note that counts the robust windows that did not
settle."""

import os
import re
import unittest

import harness

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
NEW_OPTIONS = ("--robust", "--errors", "--kernel")


def readme():
    with open(os.path.join(SOURCE_DIR, "README.md")) as f:
        return f.read()


def data_file(text, header):
    """The indented block of the README that starts with `header`, as a file."""
    block = re.search(r"\n\n((    " + re.escape(header) + r"\n)(    .*\n)+)", text).group(1)
    return "".join(line[4:] + "\n" for line in block.splitlines()).encode()


def readme_examples(text):
    """(command, output) of each indented `$ dydx` example of the README."""
    for m in re.finditer(r"\n    \$ (dydx [^\n]*)\n((?:    [^\n]*\n)*)", text):
        yield m.group(1), "".join(line[4:] + "\n" for line in m.group(2).splitlines())


def manual_examples():
    """(command, output) of each example of the manual page, its escapes undone."""
    with open(os.path.join(SOURCE_DIR, "man", "dydx.1")) as f:
        page = f.read()
    for m in re.finditer(r"\n\$ \\fB(dydx [^\n]*)\\fP\n((?:[^.\n][^\n]*\n)*)\.fi", page):
        yield (m.group(1).replace("\\-", "-"),
               "".join(line.replace("\\-", "-") + "\n" for line in m.group(2).splitlines()))


class WorkedExamples(unittest.TestCase):
    def test_the_readme_and_the_manual_show_what_dydx_writes(self):
        text = readme()
        files = {"spike.csv": data_file(text, "t,temp"),
                 "walk.csv": data_file(text, "t,temp,pressure")}
        examples = [e for e in list(readme_examples(text)) + list(manual_examples())
                    if any(o in e[0] for o in NEW_OPTIONS)]
        shown = {command for command, _ in examples}
        self.assertEqual(shown, {"dydx -w 6 --robust -x t -y temp spike.csv",
                                 "dydx -w 4 --errors hc3 -x t -y temp walk.csv"})
        self.assertEqual(len(examples), 4)  # each in both
        for command, output in examples:
            with self.subTest(command):
                r = harness.run(b"", files, args=command.split()[1:])
                self.assertEqual((r.status, r.stderr), (0, b""))
                self.assertEqual(r.stdout.decode(), output)


class Options(unittest.TestCase):
    def test_refusals_are_usage_errors(self):
        rows = (
            (["--kernel", "gauss"],
             "dydx: --kernel: 'gauss' is not uniform, triangular, epanechnikov or tricube"),
            (["--errors", "HC3"], "dydx: --errors: 'HC3' is not classic, hc0 or hc3"),
            (["--robust", "--errors", "hc0"], "dydx: a robust fit takes classic errors only"),
        )
        for args, line in rows:
            with self.subTest(args):
                r = harness.run(b"1 2\n2 3\n3 5\n", args=args)
                self.assertEqual(r.status, 2)
                self.assertTrue(r.stderr.decode().startswith(line + "; usage: "), r.stderr)
                self.assertEqual(r.stdout, b"")

    def test_errors_of_a_kind_ask_for_the_errors(self):
        points = "".join(f"{i} {i * i % 7}\n" for i in range(12)).encode()
        hc0 = harness.run(points, args=["-w", "6", "--errors", "hc0"])
        plain = harness.run(points, args=["-w", "6", "--stderr"])
        self.assertEqual(hc0.status, 0)
        rows = [line.split() for line in hc0.stdout.decode().splitlines()]
        self.assertTrue(all(len(row) == 3 for row in rows))
        # The same slopes; other errors.
        self.assertEqual([row[:2] for row in rows],
                         [line.split()[:2] for line in plain.stdout.decode().splitlines()])
        self.assertNotEqual(hc0.stdout, plain.stdout)

    def test_the_note_counts_the_windows_that_did_not_settle(self):
        # Points on a sawtooth, where the reweighting of many windows shrinks its steps slowly:
        # the note counts them, the lines are written all the same, and -q says nothing.
        points = "".join(f"{i} {(i * 7919) % 113 / 10 + (60 if i % 29 == 0 else 0)}\n"
                         for i in range(3000)).encode()
        r = harness.run(points, args=["-w", "12", "--order", "2", "--robust"])
        self.assertEqual(r.status, 0)
        m = re.fullmatch(rb"dydx: standard input: (\d+) robust windows? did not settle \(their last step "
                         rb"kept\)\n", r.stderr)
        self.assertIsNotNone(m, r.stderr)
        self.assertGreater(int(m.group(1)), 0)
        self.assertEqual(len(r.stdout.splitlines()), 1 + 3000 - 12)  # a header, the lines
        quiet = harness.run(points, args=["-w", "12", "--order", "2", "--robust", "-q"])
        self.assertEqual((quiet.stdout, quiet.stderr), (r.stdout, b""))


if __name__ == "__main__":
    unittest.main()
