"""A write that the platform refuses: the output file may grow no further than a limit set on
the process, so a later line is refused. The run ends with the platform's text and report 38,
not by the signal that the limit raises, and the file holds every line written before the
refusal and no part of the refused one."""

import os
import resource
import tempfile
import unittest

import harness

LINE_BYTES = 50  # two 24-column fields and CR LF


def slope_line(x, slope):
    """The line of an abscissa and a slope that are both small whole numbers."""
    def field(v):
        digits = len(str(v))
        return f"{v:.{15 - digits}f}".rjust(19).ljust(24)
    return (field(x) + field(slope) + "\r\n").encode()


class WriteFailureTest(unittest.TestCase):
    # (the file size limit in bytes, the whole lines that fit under it)
    ROWS = [
        (100 * LINE_BYTES, 100),  # exactly after a line: the next write takes nothing
        (100 * LINE_BYTES + 17, 100),  # inside a line: its first part goes, then is taken back
        (1, 0),
    ]

    def test_refused_write_keeps_the_earlier_lines(self):
        points = b"".join(b"%d %d\n" % (i, 2 * i) for i in range(1, 2001))
        for limit, kept in self.ROWS:
            with self.subTest(limit=limit), \
                    tempfile.TemporaryDirectory(prefix="dydx-e2e-") as directory:
                # An absolute name, so the report's file part is known before the run. The
                # limit's signal keeps its default action: the tool must not die by it.
                output = os.path.join(directory, "out.dat")
                r = harness.run(harness.answers(2, "in.dat", output), {"in.dat": points},
                                directory=directory,
                                rlimits={resource.RLIMIT_FSIZE: limit})
                self.assertEqual(r.status, 38)
                self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(2000))
                report = r.stderr.split(b"\n")[:2]
                self.assertEqual(report, [
                    b"numrun: File too large",
                    b"numrun: severe (38): error during write, unit 8, file " +
                    output.encode()])
                # Window 2 fits a line through each centre from 2 on, and each slope is 2.
                expected = b"".join(slope_line(c, 2) for c in range(2, 2 + kept))
                self.assertEqual(r.files["out.dat"], expected)


if __name__ == "__main__":
    unittest.main()
