"""The examples of README's "From Python" (pandas, xarray, and dask on a cluster of worker
processes) run as written, each as a script of its own, and print what the README says they
print: an example is an indented block that begins with an import, and the text after it
that begins with "prints" and ends with a colon introduces the indented block of its output."""

import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def section(text, title):
    start = text.index(f"\n## {title}\n")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def parts(text):
    """The section as alternating ("text", str) and ("code", str) parts, code dedented."""
    found = []
    for line in text.split("\n"):
        kind = "code" if line.startswith("    ") or (line == "" and found and
                                                     found[-1][0] == "code") else "text"
        if found and found[-1][0] == kind:
            found[-1][1].append(line)
        else:
            found.append((kind, [line]))
    return [(kind, textwrap.dedent("\n".join(lines)).strip("\n")) for kind, lines in found]


def examples(text):
    """(script, expected output) of each example of the section."""
    found = []
    pieces = parts(text)
    for i, (kind, body) in enumerate(pieces):
        if kind != "code" or not body.startswith("import "):
            continue
        output = None
        if i + 2 < len(pieces) and re.fullmatch(r"prints\b.*:", pieces[i + 1][1].strip(),
                                               re.DOTALL):
            output = pieces[i + 2][1] + "\n"
        found.append((body + "\n", output))
    return found


class FromPython(unittest.TestCase):
    def test_each_example_prints_what_the_readme_shows(self):
        with open(README) as f:
            found = examples(section(f.read(), "From Python"))
        self.assertEqual(len(found), 3)
        for script, expected in found:
            with self.subTest(script=script.split("\n")[1]):
                self.assertIsNotNone(expected, "an example without its output")
                with tempfile.TemporaryDirectory() as folder:
                    path = os.path.join(folder, "example.py")
                    with open(path, "w") as f:
                        f.write(script)
                    run = subprocess.run([sys.executable, path], capture_output=True, text=True,
                                         cwd=folder, timeout=300)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stdout, expected)


if __name__ == "__main__":
    unittest.main()
