"""Every example of README.md and the manual page runs as shown: each `$ command` of their
example blocks is run by bash, in document order in one folder holding the files of
examples/, and what it writes (standard output and standard error together) is the text
below it (trailing blanks aside, which the text cannot show); a line `...` ends a shown
beginning. The dialogue's session is fed the lines the
user types. A command shown without output must end with status 0 and write no error; the
gnuplot recipes must draw their picture into a file. The numbers of the walk.csv examples
are checked against the exact least-squares fits (exact_fit.py)."""

import fractions
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import exact_fit
import harness

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
EXAMPLES = os.path.join(SOURCE_DIR, "examples")

# The four points of the dialogue's example, and the stand-ins of the files that the recipes
# name but the project does not ship: minute readings of a flow, and of two stations.
FIXTURES = {
    "line.dat": "1 2\n2 4\n3 6\n4 8\n",
    "data.csv": "time,flow\n" + "".join(f"{60 * i},{(i * i) % 17 + 0.5 * i}\n"
                                        for i in range(40)),
    "log.csv": "time,station,temp,flow\n" + "".join(
        f"{60 * (i // 2 + (30 if i >= 40 else 0))},{'north' if i % 2 else 'south'},"
        f"{10 + 0.1 * i},{i % 7}\n" for i in range(80)),
}


class Example:
    """One `$ command`: its text, the lines typed at it, the lines shown after it."""

    def __init__(self, command):
        self.command = command
        self.typed = []
        self.shown = []

    def __repr__(self):
        return self.command


def readme_blocks():
    """The indented code blocks of README.md, each a list of lines without the indent."""
    blocks, block = [], None
    with open(os.path.join(SOURCE_DIR, "README.md")) as f:
        for line in f.read().split("\n"):
            if line.startswith("    "):
                block = block if block is not None else []
                block.append((line[4:], False))
            elif block is not None:
                blocks.append(block)
                block = None
    return blocks


def roff_text(line):
    """A line of a .nf block as it reads, and whether it is all bold (a typed line)."""
    bold = line.startswith("\\fB") and line.endswith("\\fP")
    for escape, text in (("\\fB", ""), ("\\fP", ""), ("\\fI", ""), ("\\fR", ""), ("\\-", "-"),
                         ("\\&", ""), ("\\e", "\\"), ("\\(aq", "'")):
        line = line.replace(escape, text)
    return line, bold


def manual_blocks():
    """The .nf blocks of the manual page, each a list of (line, typed) pairs."""
    with open(os.path.join(SOURCE_DIR, "man", "dydx.1")) as f:
        page = f.read()
    return [[roff_text(line) for line in block.strip("\n").split("\n")]
            for block in re.findall(r"^\.nf\n(.*?)^\.fi$", page, re.M | re.S)]


def examples(blocks):
    """The commands of the blocks that show any, in order; a command's line that ends in a
    backslash goes on in the next; in the manual the bold lines after one are typed."""
    out = []
    for block in blocks:
        current = None
        for line, typed in block:
            if line.startswith("$ ") and not (current and current.command.endswith("\\")):
                current = Example(line[2:])
                out.append(current)
            elif current is not None and current.command.endswith("\\"):
                current.command += "\n" + line
            elif current is not None and typed:
                current.typed.append(line)
            elif current is not None:
                current.shown.append(line)
    return out


def readme_session():
    """The README's dialogue: the block of its prompts (indented lines, the others typed) and
    the block of the output file after it."""
    blocks = readme_blocks()
    at = next(i for i, b in enumerate(blocks) if any("Enter INPUT" in line for line, _ in b))
    session = Example("dydx")
    for line, _ in blocks[at]:
        (session.shown if line.startswith("  ") else session.typed).append(line)
    return session, [line for line, _ in blocks[at + 1]]


class DocExamplesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="dydx-docs-")
        self.addCleanup(self.tmp.cleanup)
        self.work = self.tmp.name
        os.makedirs(os.path.join(self.work, "examples"))
        for name in os.listdir(EXAMPLES):
            for folder in (self.work, os.path.join(self.work, "examples")):
                shutil.copy(os.path.join(EXAMPLES, name), folder)
        for name, text in FIXTURES.items():
            with open(os.path.join(self.work, name), "w") as f:
                f.write(text)
        self.env = dict(os.environ, PATH=os.path.dirname(harness.program()) + os.pathsep
                        + os.environ["PATH"], LC_ALL="C.UTF-8")

    def run_example(self, example):
        if "gnuplot" in example.command and shutil.which("gnuplot") is None:
            self.skipTest("gnuplot is not installed (scripts/install-deps.sh demo)")
        pictures = re.findall(r"set output '([^']+)'", example.command)
        for picture in pictures:
            if os.path.exists(os.path.join(self.work, picture)):
                os.remove(os.path.join(self.work, picture))
        typed = "".join(line + "\n" for line in example.typed).encode()
        r = subprocess.run(["bash", "-c", example.command], cwd=self.work, env=self.env,
                           input=typed, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           timeout=120)
        got = [line.rstrip() for line in r.stdout.decode().replace("\r\n", "\n").split("\n")[:-1]]
        self.assertEqual(r.returncode, 0, (example, got))
        shown = example.shown
        if "..." in shown:
            shown = shown[:shown.index("...")]
            got = got[:len(shown)]
        elif not shown:
            got = [line for line in got if line.startswith("dydx:")]
        self.assertEqual(got, shown, example)
        for picture in pictures:
            self.assertGreater(os.path.getsize(os.path.join(self.work, picture)), 1000, picture)

    def run_all(self, found):
        self.assertGreater(len(found), 5)
        for example in found:
            with self.subTest(example=example.command):
                self.run_example(example)

    def test_readme(self):
        session, slopes = readme_session()
        self.run_example(session)
        with open(os.path.join(self.work, "slopes.dat"), newline="") as f:
            self.assertEqual([line.rstrip() for line in f.read().split("\r\n")], slopes + [""])
        self.run_all(examples(readme_blocks()))

    def test_manual(self):
        self.run_all(examples(manual_blocks()))

    def test_recipes_without_a_prompt(self):
        # The README's plotting recipes stand alone in their blocks, without a `$`.
        recipes = [Example(line) for block in readme_blocks() for line, _ in block
                   if line.startswith("gnuplot ")
                   or (line.startswith("dydx ") and "gnuplot" in line)]
        self.assertEqual(len(recipes), 2)
        self.run_example(readme_session()[0])
        for recipe in recipes:
            with self.subTest(recipe=recipe.command):
                self.run_example(recipe)

    def test_shipped_walk_is_the_shown_one(self):
        with open(os.path.join(EXAMPLES, "walk.csv")) as f:
            walk = f.read().split("\n")[:-1]
        for blocks in (readme_blocks(), manual_blocks()):
            self.assertIn(walk, [[line for line, _ in b] for b in blocks])

    def test_walk_numbers_are_the_exact_fits(self):
        # Each estimate shown for walk.csv within the library's bound of its exact fit.
        with open(os.path.join(EXAMPLES, "walk.csv")) as f:
            rows = [line.split(",") for line in f.read().split("\n")[1:-1]]
        t = [float(r[0]) for r in rows]
        columns = {"temp": [float(r[1]) for r in rows], "pressure": [float(r[2]) for r in rows]}
        options = {"-w": ("window", int), "--span": ("span", float), "--order": ("order", int),
                   "--derivative": ("deriv", int), "--edges": ("edges", str)}
        checked = 0
        for example in examples(readme_blocks()) + examples(manual_blocks()):
            words = example.command.split()
            if "walk.csv" not in words:
                continue
            keywords = {options[w][0]: options[w][1](v) for w, v in zip(words, words[1:])
                        if w in options}
            names = words[words.index("-y") + 1].split(",")
            for line in example.shown[1:]:
                fields = line.split(",")
                i = t.index(float(fields[0]))
                values = fields[1:]
                for k, name in enumerate(names):
                    value, tolerance, error = exact_fit.derivative(
                        t, columns[name], **keywords)[i]
                    if "--stderr" in words:
                        shown_error = float(values[2 * k + 1])
                        self.assertAlmostEqual(shown_error, error, delta=1e-12 * error)
                        shown = values[2 * k]
                    else:
                        shown = values[k]
                    self.assertLessEqual(abs(fractions.Fraction(float(shown)) - value),
                                         max(tolerance, 1e-300), (example, line))
                    checked += 1
        self.assertGreater(checked, 40)


if __name__ == "__main__":
    unittest.main()
