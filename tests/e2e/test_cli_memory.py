"""The peak memory of the command line on a large input: bounded, and not growing with the
input. A process of its own, so that the memory this test program holds is small: a child's
peak counts what its parent held when it forked."""

import math
import os
import subprocess
import sys
import tempfile
import unittest

import harness

# GNU time, which reports the peak resident KiB of the program it runs.
GNU_TIME = "/usr/bin/time"


def text_of(n, start=0):
    return "".join(f"{1.7e9 + 0.01 * i!r} {100 * math.sin(i / 1000)!r}\n"
                   for i in range(start, start + n)).encode()


def peak_kib(args, stdin_path):
    """Runs dydx with standard input from the file and output thrown away; its status and
    its peak resident memory in KiB."""
    with open(stdin_path, "rb") as stdin:
        proc = subprocess.Popen([harness.program(), *args], stdin=stdin,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        err = proc.stderr.read()
        proc.stderr.close()
        _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, err, usage.ru_maxrss


# A file of 1000 y columns and 20000 rows, at the path of its argument.
WIDE_FILE = """
import sys
with open(sys.argv[1], "w") as f:
    f.write("x," + ",".join(f"c{j}" for j in range(1000)) + "\\n")
    for i in range(20000):
        f.write(f"{i}," + ",".join(f"{(i * 7 + j * 13) % 1000 / 10}" for j in range(1000)) + "\\n")
"""


# The same lines twice, at the paths of its two arguments: x as ISO 8601 stamps (by Python's
# datetime, a quarter to a whole second apart, with their fraction) and as the stamps' seconds.
STAMPED_FILES = """
import datetime, sys
utc = datetime.timezone.utc
start = int(datetime.datetime(2026, 12, 18, 10, tzinfo=utc).timestamp())
with open(sys.argv[1], "w") as stamped, open(sys.argv[2], "w") as plain:
    stamped.write("time,a,b\\n")
    plain.write("time,a,b\\n")
    quarters = 0
    for i in range(300000):
        quarters += 1 + i % 4
        whole, part = divmod(quarters, 4)
        when = datetime.datetime.fromtimestamp(start + whole, utc).strftime("%Y-%m-%dT%H:%M:%S")
        ys = f"{20 + i % 1000 / 1000:.3f},{1013 + i % 97 / 100:.2f}"
        stamped.write(f"{when}{('', '.25', '.5', '.75')[part]}Z,{ys}\\n")
        plain.write(f"{start + quarters / 4!r},{ys}\\n")
"""


# Runs its arguments with the output thrown away and prints the peak resident KiB, which must
# end with status 0 and say nothing.
PEAK_OF = """
import resource, subprocess, sys
r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
assert (r.returncode, r.stderr) == (0, b""), (r.returncode, r.stderr)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
"""


class PeakMemory(unittest.TestCase):
    @unittest.skipIf(harness.sanitized_build(), "the sanitizers' own memory")
    def test_peak_memory_does_not_grow_with_the_input(self):
        # The chunks in flight are twice the threads and two more, each holding its buffers
        # once used: four threads fill their ten slots with the smaller file too, so its peak
        # is the one to compare with; the default count (up to ten threads, 22 slots) is held
        # to the bound only, as a 10^6-point file may not reach every slot.
        block = [repr(100 * math.sin(i / 1000)).encode() for i in range(10 ** 4)]
        peaks = {}
        with tempfile.TemporaryDirectory(prefix="dydx-large-") as directory:
            for repeats in (100, 800):  # 10^6 and 8 x 10^6 points
                path = os.path.join(directory, f"in{repeats}.dat")
                with open(path, "wb") as f:
                    for k in range(repeats):  # the same y, x rising from block to block
                        f.write(b"".join(b"%d %s\n" % (k * 10 ** 4 + i, y)
                                         for i, y in enumerate(block)))
                status, err, peaks[repeats] = peak_kib(["-w", "4", "--threads", "4"], path)
                self.assertEqual((status, err), (0, b""))
                if repeats == 800:
                    status, err, peaks["default"] = peak_kib(["-w", "4"], path)
                    self.assertEqual((status, err), (0, b""))
                os.remove(path)
        self.assertLess(peaks["default"], 64 * 1024, peaks)
        self.assertLess(peaks[800], peaks[100] + 8 * 1024, peaks)  # no growth with the file

    @unittest.skipIf(harness.sanitized_build(), "the sanitizers' own memory")
    def test_wide_windows_hold_one_window(self):
        # 10^6 points: the rings hold about one window, or the data once when no window fits.
        with tempfile.TemporaryDirectory(prefix="dydx-large-") as directory:
            path = os.path.join(directory, "in.dat")
            with open(path, "wb") as f:
                for start in range(0, 10 ** 6, 10 ** 4):  # x increasing, for the spans
                    f.write(text_of(10 ** 4, start))
            for args in (["-qw", "100000000000"], ["-w", "20001"], ["-q", "--span", "1e9"],
                         ["--span", "0.5", "--order", "2", "-y", "2,2"]):
                status, err, peak = peak_kib(args, path)
                self.assertEqual((status, err), (0, b""), args)
                self.assertLess(peak, 96 * 1024, args)


    @unittest.skipIf(harness.sanitized_build(), "the sanitizers' own memory")
    def test_interleaved_keys_hold_their_windows(self):
        # 10^6 lines of 3 keys taking turns, one of them also with a missing y now and then:
        # the keys' rings and rows waiting for their lines stay small, as for one key.
        with tempfile.TemporaryDirectory(prefix="dydx-large-") as directory:
            path = os.path.join(directory, "in.dat")
            with open(path, "wb") as f:
                for start in range(0, 10 ** 6, 10 ** 4):
                    f.write("".join(
                        f"{i} {'abc'[i % 3]} {100 * math.sin(i / 1000)!r} "
                        f"{'NA' if i % 101 == 0 else repr(math.cos(i / 700))}\n"
                        for i in range(start, start + 10 ** 4)).encode())
            for args in (["-q", "-g", "2", "-y", "3", "-w", "4"],
                         ["-q", "-g", "2", "-y", "3,4", "--span", "30", "--max-gap", "5"]):
                status, err, peak = peak_kib(["--threads", "4", *args], path)
                self.assertEqual((status, err), (0, b""), args)
                self.assertLess(peak, 64 * 1024, args)


    @unittest.skipIf(harness.sanitized_build(), "the sanitizers' own memory")
    def test_wide_files_hold_their_windows_and_few_chunks(self):
        # 1000 y columns of 20000 rows: one thread holds each column's window, not thousands
        # of points a column (174 MB once); the default threads at most 2 x that, or 40 MiB
        # more where that is less (725 MB once).
        with tempfile.TemporaryDirectory(prefix="dydx-large-") as directory:
            path = os.path.join(directory, "wide.csv")
            # Written by a process of its own, so that this one stays small.
            subprocess.run([sys.executable, "-c", WIDE_FILE, path], check=True)
            peaks = {}
            for name, threads in (("one", ["--threads", "1"]), ("default", [])):
                # Measured from a new, small process: a child's peak counts its parent's.
                r = subprocess.run([sys.executable, "-c", PEAK_OF, harness.program(), "-q", "-w",
                                    "10", "-y", "2-1001", *threads, path],
                                   capture_output=True, text=True, check=True)
                peaks[name] = int(r.stdout)
        self.assertLess(peaks["one"], 32 * 1024, peaks)
        self.assertLess(peaks["default"], max(2 * peaks["one"], peaks["one"] + 40 * 1024), peaks)

    @unittest.skipIf(harness.sanitized_build(), "the sanitizers' own memory")
    def test_time_stamps_hold_what_plain_numbers_do(self):
        # x of stamps is carried as nanoseconds and written back to them: a stamped file's
        # peak at most 1.5 x that of the same lines with plain seconds (2.8 x when the buffer
        # of every line kept room for the longest double). A child's peak is at least the
        # measuring process's own (--version shows it): on 13 threads the chunks in flight
        # hold more than that, where one thread's few MB would not show.
        with tempfile.TemporaryDirectory(prefix="dydx-large-") as directory:
            stamped, plain = (os.path.join(directory, n) for n in ("stamped.csv", "plain.csv"))
            subprocess.run([sys.executable, "-c", STAMPED_FILES, stamped, plain], check=True)
            peaks = {}
            fit = ["-q", "-w", "4", "-x", "time", "-y", "a", "--threads", "13"]
            for name, args in (("stamped", [*fit, stamped]), ("plain", [*fit, plain]),
                               ("floor", ["--version"])):
                r = subprocess.run([sys.executable, "-c", PEAK_OF, harness.program(), *args],
                                   capture_output=True, text=True, check=True)
                peaks[name] = int(r.stdout)
        self.assertGreater(peaks["plain"], 1.5 * peaks["floor"], peaks)
        self.assertLessEqual(peaks["stamped"], 1.5 * peaks["plain"], peaks)

    @unittest.skipIf(harness.sanitized_build(), "the sanitizers' own memory")
    def test_many_keys_of_one_point_each(self):
        # Each key holds its one point and its bookkeeping: 400 bytes and 500 a y column (3 KiB
        # and more when every queue of a key held a block of its own from the start).
        keys = 200000
        with tempfile.TemporaryDirectory(prefix="dydx-large-") as directory:
            path = os.path.join(directory, "keys.csv")
            with open(path, "wb") as f:
                f.write(b"g,x,y,z\n" + b"".join(b"k%d,%d,%d,%d\n" % (i, i, i % 7, i % 5)
                                                 for i in range(keys)))
            for columns in ("y", "y,z"):
                with self.subTest(columns=columns):
                    status, err, peak = peak_kib(["-q", "-g", "g", "-x", "x", "-y", columns],
                                                 path)
                    self.assertEqual((status, err), (0, b""))
                    per_key = 400 + 500 * len(columns.split(","))
                    self.assertLess(peak, 32 * 1024 + keys * per_key // 1024, peak)

    @unittest.skipIf(harness.sanitized_build(), "the sanitizers' own memory")
    @unittest.skipUnless(os.access(GNU_TIME, os.X_OK), "GNU time (Debian package time)")
    def test_default_threads_of_a_wide_file_within_twice_one_thread(self):
        # 1000 y columns: the default threads share out the room of one thread's memory in
        # fewer, shorter chunks (3.5 times one thread's peak once). GNU time forks the program
        # from its own small process, so that the peak is the program's alone: a child of this
        # one would count this one's peak too.
        with tempfile.TemporaryDirectory(prefix="dydx-large-") as directory:
            path, peak_path = (os.path.join(directory, n) for n in ("wide.csv", "peak"))
            with open(path, "w") as f:
                f.write("x," + ",".join(f"c{j}" for j in range(1000)) + "\n")
                for i in range(5000):
                    f.write(f"{i}," + ",".join(f"{(i * 7 + j * 13) % 1000 / 10}"
                                               for j in range(1000)) + "\n")
            peaks = {}
            for name, threads in (("one", ["--threads", "1"]), ("default", [])):
                r = subprocess.run([GNU_TIME, "-f", "%M", "-o", peak_path, harness.program(),
                                    "-q", "-w", "10", "-y", "2-1001", *threads, path],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                self.assertEqual((r.returncode, r.stderr), (0, b""), name)
                with open(peak_path) as f:
                    peaks[name] = int(f.read().split()[-1])
        self.assertLessEqual(peaks["default"], 2 * peaks["one"], peaks)


if __name__ == "__main__":
    unittest.main()
