"""A fault at every platform call of a whole run: fault_run (dydx with its system-call table
wrapped) records the calls of a normal run, then the run is repeated with call k failing, for
every k and every error that call can meet. Each run must end as the failure tables say (the
report line, with the platform's text line before it where the error is kept, and the exit
status), or complete normally where the failure is one the tool absorbs; the input file is
never changed, the output file holds exactly the whole lines written before the failure, and
nothing dies by a signal or hangs.

DYDX_SWEEP_POINTS sets the size of the data file (10 by default; `make test-faults` sweeps a
file of 20000 points), DYDX_SWEEP_JOBS the number of runs side by side. Standard input is swept both as a pipe and as a redirected file, whose
reads are given back with a seek; the large file only with a pipe, since the two differ only
in the calls before the data is read."""

import collections
import concurrent.futures
import dataclasses
import errno
import multiprocessing
import os
import re
import resource
import signal
import tempfile
import unittest

import harness
import reference

POINTS = int(os.environ.get("DYDX_SWEEP_POINTS", "10"))
# Worker processes of the sweep (DYDX_SWEEP_JOBS; every processor by default).
JOBS = int(os.environ.get("DYDX_SWEEP_JOBS", "0")) or os.cpu_count()
LOG = "calls.log"  # written by fault_run in the run's folder
LINE = 50  # bytes of an output line: two 24-column fields and CR LF

# The errors each call can meet. "short" writes half of a line, then the write of the rest
# fails with the error.
ERRORS = {
    "open": [errno.EACCES, errno.EMFILE, errno.ENOMEM],
    "read": [errno.EIO, errno.EINTR],
    "write": [errno.ENOSPC, errno.EIO, errno.EPIPE, errno.EINTR],
    "close": [errno.EIO, errno.EINTR],
    "flock": [errno.EWOULDBLOCK],
    "fstat": [errno.EIO, errno.EOVERFLOW],
    "lseek": [errno.ESPIPE, errno.EOVERFLOW],
    "isatty": [errno.EBADF],
    "getcwd": [errno.ENOENT, errno.ERANGE],
}
SHORT_ERRORS = [errno.ENOSPC, errno.EFBIG]
NAMES = {errno.EWOULDBLOCK: "EWOULDBLOCK"}  # the same value as EAGAIN


@dataclasses.dataclass
class Call:
    k: int
    name: str
    role: str  # "cin", "cout", "input", "output" or "" for a call on no connection
    detail: str  # the path, the byte count or the offset the call was given
    output_made: bool  # the output file exists when the call is made
    output_lines: int  # lines written to the output file before the call


def parse_log(text):
    """The calls of the log with the connection each was made on, and the allocations (as
    calls named "new", numbered apart) with the state of the output file at each."""
    roles = {"0": "cin", "1": "cout"}
    calls, allocations, made, lines = [], [], False, 0
    for line in text.decode().splitlines():
        k, name, fd, detail, result = line.split(" ")
        role = roles.get(fd, "")
        if name == "open":
            role = "input" if detail.endswith("/in.dat") else "output"
            roles[result] = role
        (allocations if name == "new" else calls).append(
            Call(int(k), name, role, detail, made, lines))
        made = made or (name == "open" and role == "output" and int(result) >= 0)
        if name == "write" and role == "output" and int(result) > 0:
            lines += 1
    return calls, allocations


@dataclasses.dataclass
class Expected:
    report: int = 0  # 0: a normal run
    unit: int = 0
    with_os_text: bool = False


UNITS = {"cin": -4, "cout": -1, "input": 7, "output": 8}


def expected(call, how, error):
    """What a run does when `call` fails with `error`, by the failure tables."""
    if how == "--fail-allocation":
        # The first allocation is the console-event thread's: without the thread the run goes
        # on, the interrupts keeping their default action. Any other is memory that a
        # connection or a transfer needs.
        return Expected() if call.k == 1 else Expected(41, 0, False)
    if how == "--short":
        return Expected(38, 8, True)  # the rest of the line is refused
    if error == errno.EINTR and call.name in ("read", "write"):
        return Expected()  # retried
    if call.name in ("fstat", "isatty", "getcwd"):
        # Not a folder, not a terminal, not seekable, or the name kept relative: the run goes
        # on as it would have.
        return Expected()
    if call.name == "lseek" and call.detail == "0":
        return Expected()  # standard input taken as not seekable: read one byte at a time
    unit = UNITS[call.role]
    if call.name == "open":
        if call.role == "output" and error == errno.EACCES:
            # Created again for reading only, and the first line written is refused.
            return Expected(47, unit, False)
        return Expected(9 if error == errno.EACCES else 30, unit, error == errno.ENOMEM)
    report = {"flock": 30, "close": 28, "read": 39, "lseek": 39, "write": 38}[call.name]
    return Expected(report, unit, True)


def kept_output(full, call, want):
    """The output file a run leaves: every line written before the failure, none of the one
    that failed; no file when the failure came before it was made."""
    if want.report == 0:
        return full
    if want.report == 47:
        return b""
    return full[:LINE * call.output_lines] if call.output_made else None


def data_file():
    return reference.data_file([(float(i), float(i * i % 97)) for i in range(1, POINTS + 1)])


# The sweep and its normal run, in each worker process.
_shared = None


def share(sweep, normal):
    global _shared
    _shared = (sweep, normal)


def check(plan):
    """'' when the run with the call of `plan` failing keeps the promise, else what went
    wrong. Runs in a worker process, whose sweep and normal run `share` has set."""
    call, how, error = plan
    sweep, normal = _shared
    allocating = how == "--fail-allocation"
    r = sweep.run(how, str(call.k), *([] if allocating else [str(error)]))
    where = f"{call.name} {call.k} ({call.role} {call.detail}) {how} " \
            f"{'' if allocating else errno.errorcode[error]}"
    problems = []
    # The failing call is the one the normal run made at that place.
    if not re.search(rb"(?m)^%d %s " % (call.k, call.name.encode()), r.files.pop(LOG, b"")):
        problems.append("the calls of the run differ from the normal run's")
    want = expected(call, how, error)
    status = r.status
    if status != want.report:
        problems.append(f"exit status {status}, expected {want.report}")
    lines = r.stderr.split(b"\n")
    if want.report:
        report = lines[1] if want.with_os_text else lines[0]
        if want.with_os_text and lines[0] != b"numrun: " + os.strerror(error).encode():
            problems.append(f"platform text line {lines[0]!r}")
        prefix = f"numrun: severe ({want.report}): ".encode()
        unit = f", unit {want.unit}, file ".encode() if want.unit else b"virtual memory"
        if not report.startswith(prefix) or unit not in report:
            problems.append(f"report line {report!r}")
    elif r.stderr:
        problems.append(f"standard error {r.stderr[:200]!r}")
    if r.files.get("in.dat") != sweep.files["in.dat"]:
        problems.append("the input file changed")
    if not normal.stdout.startswith(r.stdout):
        problems.append(f"standard output {r.stdout!r}")
    kept = kept_output(normal.files["out.dat"], call, want)
    if r.files.get("out.dat") != kept:
        got = r.files.get("out.dat")
        problems.append(f"output file of {got if got is None else len(got)} bytes, "
                        f"expected {kept if kept is None else len(kept)}")
    return f"{where}: {'; '.join(problems)}" if problems else ""


class Sweep:
    def __init__(self, stdin_kind):
        self.stdin_kind = stdin_kind
        self.files = {"in.dat": data_file()}
        self.answers = harness.answers(2, "in.dat", "out.dat")

    def run(self, *args):
        if self.stdin_kind == "pipe":
            return harness.run(self.answers, self.files, name="fault_run",
                               args=["--log", LOG, *args], timeout=60)
        # A redirected file: the tool reads ahead and seeks back over what it did not use.
        with tempfile.TemporaryFile() as stdin:
            stdin.write(self.answers)
            stdin.seek(0)
            return harness.run(stdin, self.files, name="fault_run",
                               args=["--log", LOG, *args], timeout=60)


class FaultSweepTest(unittest.TestCase):
    def sweep(self, stdin_kind):
        s = Sweep(stdin_kind)
        normal = s.run()
        self.assertEqual((normal.status, normal.stderr), (0, b""))
        calls, allocations = parse_log(normal.files.pop(LOG))
        self.assertEqual(normal.stdout, harness.PROMPTS + harness.count_line(POINTS))
        self.assertEqual(normal.files["out.dat"], reference.slope_lines(
            [(float(i), float(i * i % 97)) for i in range(1, POINTS + 1)], 2))
        plans = []
        for call in calls:
            for error in ERRORS.get(call.name, []):
                plans.append((call, "--fail", error))
            if call.name == "write" and call.role == "output":
                plans.extend((call, "--short", error) for error in SHORT_ERRORS)
        plans.extend((allocation, "--fail-allocation", 0) for allocation in allocations)
        # Worker processes, not threads: each run forks its starter, and a small one forks fast.
        with concurrent.futures.ProcessPoolExecutor(
                JOBS, mp_context=multiprocessing.get_context("fork"),
                initializer=share, initargs=(s, normal)) as pool:
            failures = list(filter(None, pool.map(check, plans, chunksize=8)))
        print(f"\nfault sweep, {POINTS} points, standard input a {stdin_kind}: "
              f"{len(calls) - 1} calls and {len(allocations)} allocations swept, {len(plans)} runs, "
              f"{len(failures)} failures")
        made = collections.Counter(c.name for c in calls)
        for name, errors in ERRORS.items():
            shown = [NAMES.get(e, errno.errorcode[e]) for e in errors]
            if name == "write":
                shown += [f"short+{errno.errorcode[e]}" for e in SHORT_ERRORS]
            print(f"  {name:<7} {made[name]:>6} calls   {' '.join(shown)}")
        print(f"  {'new':<7} {len(allocations):>6} allocations, each finding no memory")
        self.assertEqual(failures[:10], [])

    def test_every_call_fails_with_standard_input_a_pipe(self):
        self.sweep("pipe")

    @unittest.skipIf(POINTS > 10, "the calls on standard input do not grow with the data")
    def test_every_call_fails_with_standard_input_a_file(self):
        self.sweep("file")


class FileSizeLimitTest(unittest.TestCase):
    def test_a_limit_inside_a_line_leaves_no_part_of_it(self):
        # The platform writes the line up to the limit, then refuses the rest: the part that
        # went is taken back, so the file ends with the last whole line.
        points = [(float(i), float(3 * i)) for i in range(1, 101)]
        for limit in (1, 49, 51, 1234):
            with self.subTest(limit=limit):
                r = harness.run_dydx(2, "in.dat", "out.dat",
                                     {"in.dat": reference.data_file(points)},
                                     rlimits={resource.RLIMIT_FSIZE: limit},
                                     ignore_signals=(signal.SIGXFSZ,))
                self.assertEqual(r.stderr.split(b"\n")[0], b"numrun: File too large")
                self.assertEqual(r.status, 38)
                whole = reference.slope_lines(points, 2)[:limit // LINE * LINE]
                self.assertEqual(r.files["out.dat"], whole)


if __name__ == "__main__":
    unittest.main()
