"""The command line's parts include only downward: cli/common/ (what the input and the output
share) nothing else of the command line, cli/input/ and cli/output/ nothing above them and
not each other, neither of them the fit (the estimation step, above them, calls it). The
build's include folders keep the layers apart (cmake/layers.cmake); this keeps the folders
of one layer apart, by reading their sources."""

import os
import re
import unittest

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")

# Folder: the folders of ours its files may include.
ALLOWED = {
    "cli/common": ("cli/common/", "number/"),
    "cli/input": ("cli/input/", "cli/common/", "number/", "textio/", "platform/"),
    "cli/output": ("cli/output/", "cli/common/", "number/", "platform/"),
}


class PartIncludes(unittest.TestCase):
    def test_each_part_includes_only_what_lies_below_it(self):
        for folder, allowed in ALLOWED.items():
            root = os.path.join(SRC, folder)
            self.assertTrue(os.path.isdir(root), root)
            for where, _, files in os.walk(root):
                for name in files:
                    path = os.path.join(where, name)
                    with open(path) as f:
                        included = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
                    for header in included:
                        with self.subTest(path=os.path.relpath(path, SRC), header=header):
                            self.assertTrue(header.startswith(allowed), header)


if __name__ == "__main__":
    unittest.main()
