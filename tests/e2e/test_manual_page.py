"""The manual page passes mandoc's checks at every level, style included, with no message,
and it and the README name every long option of the command line's --help and give its
thread default."""

import os
import re
import subprocess
import unittest

import harness

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PAGE = os.path.join(SOURCE_DIR, "man", "dydx.1")


class ManualPageTest(unittest.TestCase):
    def test_lint_is_silent(self):
        r = subprocess.run(["mandoc", "-T", "lint", "-W", "all", PAGE],
                           capture_output=True, text=True)
        self.assertEqual(r.stdout + r.stderr, "")
        self.assertEqual(r.returncode, 0)

    def test_names_every_report(self):
        # Each report of the failure catalogue has its entry under DIAGNOSTICS; the processor
        # exceptions other than the bounds trap share one.
        with open(os.path.join(SOURCE_DIR, "src", "textio", "failure_catalogue.h")) as f:
            entries = re.findall(r"\{(\d+), (?:failure_class::)?(?:info|error|severe),", f.read())
        numbers = {int(n) for n in entries}
        self.assertIn(29, numbers)
        with open(PAGE) as f:
            page = f.read()
        diagnostics = page[page.index(".SH DIAGNOSTICS"):page.index(".SH EXAMPLES")]
        self.assertIn('\n.BR 157 " to " 172\n', diagnostics)
        for number in sorted(numbers - set(range(157, 173)) | {161}):
            self.assertIn(f"\n.B {number}\n", diagnostics, number)

    def test_names_every_long_option_of_the_help(self):
        with open(os.path.join(SOURCE_DIR, "src", "cli", "help_text.cpp")) as f:
            options = set(re.findall(r"(?<![\w-])--([a-z][a-z-]*)", f.read()))
        self.assertIn("force", options)
        with open(PAGE) as f:
            page = f.read()
        with open(os.path.join(SOURCE_DIR, "README.md")) as f:
            readme = f.read()
        for option in sorted(options):
            self.assertIn("\\-\\-" + option.replace("-", "\\-"), page, option)
            self.assertIn("--" + option, readme, option)

    def test_one_thread_default(self):
        # The default of --threads is the constant of thread_budget.h in --help (made from
        # it), in the manual and in the README.
        with open(os.path.join(SOURCE_DIR, "src", "cli", "thread_budget.h")) as f:
            most = re.search(r"most_default_threads = (\d+);", f.read()).group(1)
        r = subprocess.run(harness.command(args=["--help"]), capture_output=True, text=True)
        threads = re.search(r"--threads N +(.*?)\n  -q", r.stdout, re.S).group(1)
        with open(PAGE) as f:
            page = f.read()
        with open(os.path.join(SOURCE_DIR, "README.md")) as f:
            readme = f.read()
        texts = {"--help": threads,
                 "manual": page[page.index(".BI \\-\\-threads"):page.index(".BR \\-q")],
                 "README": re.search(r"^\| `--threads N` \|.*$", readme, re.M).group(0)}
        for where, text in texts.items():
            self.assertEqual(re.findall(r"at\s+most\s+(\d+)", text), [most], where)


if __name__ == "__main__":
    unittest.main()
