"""The 64-bit Arm dydx (run under qemu-user) gives the build machine's bytes: both programs run
on the end-to-end tests' inputs (their data and settings tables, the examples' files) under a
table of the fit family's options, and their standard output, standard error and status must
be equal, byte for byte. The cross build runs it (tests/CMakeLists.txt), DYDX_NATIVE_DYDX naming
the build machine's dydx (make test-arm64 builds it first)."""

import concurrent.futures
import os
import subprocess
import tempfile
import unittest

import harness
import reference
import test_cli_extremes
import test_cli_family
import test_cli_rows
import test_cli_sequencing
import test_dialogue_runs
import test_fit_accuracy

NATIVE = os.environ.get("DYDX_NATIVE_DYDX")
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


def points(xs, ys):
    return "".join(f"{x!r} {y!r}\n" for x, y in zip(xs, ys)).encode()


# The fit family's options, each run on every input below that has no settings of its own;
# SPAN in a setting is the input's step times 16.5 (inputs without a step leave those out).
SPAN = object()
OPTIONS = [
    [],
    ["-w", "10", "--order", "2", "--derivative", "2"],
    ["-w", "20", "--order", "3", "--derivative", "0", "--edges", "shrink", "--stderr"],
    ["-w", "6", "--edges", "interp", "--errors", "hc3", "--threads", "3"],
    ["-w", "8", "--kernel", "tricube", "--stderr"],
    ["-w", "12", "--kernel", "epanechnikov", "--order", "2", "--edges", "shrink"],
    ["-w", "5", "--kernel", "triangular", "--errors", "hc0", "--edges", "interp"],
    ["-w", "8", "--robust", "--stderr", "--threads", "4"],
    ["-w", "30", "--order", "4", "--derivative", "3", "--edges", "shrink"],
    ["-w", "4", "--format", "fields"],
    ["-w", "2", "--format", "tsv", "--crlf", "--derivative", "0", "--order", "0"],
    ["-w", "50", "--order", "6", "--edges", "interp", "--threads", "2"],
    ["-w", "40", "--order", "10", "--derivative", "0", "--stderr"],
    ["-w", "16", "--robust", "--order", "2", "--derivative", "2", "--edges", "shrink"],
    ["--span", SPAN, "--order", "2", "--edges", "interp", "--stderr"],
    ["--span", SPAN, "--robust", "--kernel", "tricube", "--edges", "shrink"],
]

# (name, the input's bytes, its file name, options every run takes, the step of x or None)
INPUTS = [
    ("days.csv", example("days.csv"), "days.csv", [], 1.0),
    ("readings.csv", example("readings.csv"), "readings.csv",
     ["--time-format", "%d/%m/%Y %H:%M"], None),
    ("sensor.csv", example("sensor.csv"), "sensor.csv", ["-y", "2,3"], None),
    ("spike.csv", example("spike.csv"), "spike.csv", [], 60.0),
    ("walk.csv", example("walk.csv"), "walk.csv", ["-y", "2,3"], 60.0),
    ("sine.dat", example("sine.dat"), "sine.dat", [], 0.0315),
    ("family", test_cli_family.DATA, "in.csv", ["-y", "2-4"], 1.0),
    ("rows with missing values", test_cli_rows.SeveralYWithMissingValues.TEXT, "in.csv",
     ["-x", "t", "-y", "a,b,c"], 1.0),
    *[(f"accuracy: {name}", points(xs, ys), "in.dat", [], step)
      for name, (xs, ys, step) in test_fit_accuracy._families().items()],
    *[(f"near the largest double {i}", points([x for x, _ in rows], [y for _, y in rows]),
       "in.dat", [], None) for i, rows in enumerate(test_cli_extremes.NearTheLargestDouble.ROWS)],
]


# The dialogue's runs (no arguments): the points of its tests and the windows typed.
DIALOGUE = [("line", test_dialogue_runs.LINE, (2, 3)),
            ("smooth", test_dialogue_runs.SMOOTH, (2, 4, 10, 38, 80)),
            ("many", test_dialogue_runs.MANY, (2, 50, 1000))]


def cases():
    """(name, input bytes, file name, arguments, standard input) of every run."""
    for name, data, file_name, base, step in INPUTS:
        for options in OPTIONS:
            if SPAN in options and step is None:
                continue
            args = [repr(16.5 * step) if o is SPAN else o for o in options]
            yield (name, data, file_name, [*base, *args, file_name], b"")
    for name, data, args in test_cli_sequencing.CASES:
        yield (f"sequencing: {name}", data, "in.dat", [*args, "in.dat"], b"")
    for options, *_ in test_cli_family.SETTINGS:
        yield ("family settings", test_cli_family.DATA, "in.csv",
               ["-y", "2-4", "--stderr", *options, "in.csv"], b"")
    for name, rows, windows in DIALOGUE:
        for window in windows:
            yield (f"dialogue: {name}, window {window}", reference.data_file(rows), "in.dat", [],
                   harness.answers(window, "in.dat", "out.dat"))


def outcome(command, data, file_name, stdin):
    """(status, standard output, standard error, the slope file or None) of the command in a
    folder of the input."""
    with tempfile.TemporaryDirectory(prefix="dydx-bytes-") as folder:
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(data)
        r = subprocess.run(command, cwd=folder, input=stdin, capture_output=True, timeout=300)
        try:
            with open(os.path.join(folder, "out.dat"), "rb") as f:
                written = f.read()
        except FileNotFoundError:
            written = None
        return r.returncode, r.stdout, r.stderr, written


def first_difference(native, emulated):
    """None when equal, else where the outcomes differ: the status or the first line that
    differs (a whole diff of large outputs would take minutes)."""
    if native == emulated:
        return None
    if native[0] != emulated[0]:
        return f"status {emulated[0]}, natively {native[0]}"
    for stream, ours, theirs in (("stdout", native[1], emulated[1]),
                                 ("stderr", native[2], emulated[2]),
                                 ("out.dat", native[3] or b"", emulated[3] or b"")):
        if ours != theirs:
            mine, other = ours.split(b"\n"), theirs.split(b"\n")
            at = next(i for i, pair in enumerate(zip(mine + [None], other + [None]))
                      if pair[0] != pair[1])
            return (f"{stream} line {at + 1}: {other[at] if at < len(other) else None!r}, "
                    f"natively {mine[at] if at < len(mine) else None!r}")


def both(case):
    _, data, file_name, args, stdin = case
    return (outcome([NATIVE, *args], data, file_name, stdin),
            outcome(harness.command("dydx", args), data, file_name, stdin))


@unittest.skipUnless(harness.EMULATED, "for the emulated build, beside the build machine's dydx")
class SameBytesAsTheBuildMachine(unittest.TestCase):
    def test_every_input_gives_the_native_bytes(self):
        self.assertTrue(NATIVE and os.access(NATIVE, os.X_OK), f"no native dydx: {NATIVE!r}")
        runs = list(cases())
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            outcomes = list(pool.map(both, runs))
        written, differing = 0, 0
        for (name, _, _, args, _), (native, emulated) in zip(runs, outcomes):
            difference = first_difference(native, emulated)
            with self.subTest(input=name, args=args):
                self.assertIsNone(difference)
            written += native[0] == 0 and len(native[3] or native[1]) > 0
            differing += difference is not None
        print(f"\n{len(runs)} runs on both, {written} with estimates, {differing} differing")
        # Most runs write estimates: a table of refusals alone would compare little.
        self.assertGreater(written, len(runs) * 3 // 4)


if __name__ == "__main__":
    unittest.main()
