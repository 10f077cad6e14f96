"""End-to-end harness: runs the real dydx binary (or a test program) in a fresh temporary
directory with given standard-input bytes and files, and returns standard output, standard
error, the exit status and every file afterwards, for byte-exact comparison.

Also drives a program through a real pseudo-terminal, as a person at a terminal would.

The Windows build runs the same way under an emulator: DYDX_RUNNER names it (Wine), and the
programs are the .exe files of DYDX_BUILD_DIR."""

import dataclasses
import os
import pty
import resource
import select
import signal
import subprocess
import tempfile
import threading
import time

BUILD_DIR = os.path.abspath(os.environ.get(
    "DYDX_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build")))
DATA_DIR = os.environ.get(
    "DYDX_TEST_DATA_DIR", os.path.join(os.path.dirname(__file__), "..", "data"))

# The program that runs the Windows build's executables, or None for native programs.
RUNNER = os.environ.get("DYDX_RUNNER") or None
WINDOWS = RUNNER is not None
# A build for another processor (DYDX_EMULATED): its programs in DYDX_BUILD_DIR are scripts
# that run them under qemu-user; the few cases that the emulator (or Arm) cannot run are skipped.
EMULATED = bool(os.environ.get("DYDX_EMULATED"))

PROMPT_WINDOW = b"  Enter the number of points for diff. (2,4,6..)\r\n"
PROMPT_INPUT = b"  Enter INPUT FileName (----.dat)\r\n"
PROMPT_OUTPUT = b"  Enter OUTPUT FileName (----.dat)\r\n"
PROMPTS = PROMPT_WINDOW + PROMPT_INPUT + PROMPT_OUTPUT


def sanitized_build():
    """True for a build under the address and undefined-behaviour sanitizers, whose runtime
    needs descriptors and memory of its own and so cannot run under the tightest limits."""
    try:
        with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as cache:
            return "DYDX_SANITIZE:BOOL=ON" in cache.read()
    except OSError:
        return False


def program(name="dydx"):
    """The path of a built program: dydx itself, or a test program from tests/programs."""
    for folder in (BUILD_DIR, os.path.join(BUILD_DIR, "tests")):
        path = os.path.join(folder, name + (".exe" if WINDOWS else ""))
        if os.path.exists(path):
            return os.path.abspath(path)
    raise FileNotFoundError(name)


def command(name="dydx", args=()):
    """The command line that runs a built program, through the runner where there is one."""
    return ([RUNNER] if RUNNER else []) + [program(name), *args]


def native_path(path):
    """A path of this machine as the program sees it: under Wine, a POSIX path is on drive Z:
    with backslashes."""
    return "Z:" + path.replace("/", "\\") if WINDOWS else path


def count_line(n):
    """The console line that shows how many points were loaded."""
    return b"  Number of points in the input file =" + str(n).rjust(12).encode() + b"\r\n"


def answers(window, input_name, output_name):
    """The three answers typed at the prompts, one line each."""
    def line(v):
        return v if isinstance(v, bytes) else str(v).encode()
    return line(window) + b"\n" + line(input_name) + b"\n" + line(output_name) + b"\n"


@dataclasses.dataclass
class Result:
    stdout: bytes
    stderr: bytes
    status: int  # the exit status, or minus the signal number that ended the process
    files: dict  # name (relative to the run's directory) -> bytes, after the run
    directory: str

    @property
    def signal(self):
        return -self.status if self.status < 0 else None


def _snapshot(directory):
    files = {}
    for root, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, directory)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            try:
                with open(path, "rb") as f:
                    files[rel] = f.read()
            except PermissionError:
                files[rel] = None
    return files


def _setup(directory, files):
    for name, content in (files or {}).items():
        path = os.path.join(directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)


def _limits(rlimits, ignore, closed=()):
    def apply():
        for which, value in (rlimits or {}).items():
            resource.setrlimit(which, (value, value))
        for signo in ignore:
            signal.signal(signo, signal.SIG_IGN)
        for fd in closed:
            os.close(fd)
    return apply


def communicate(proc, stdin=None, timeout=120):
    """proc.communicate(), but done once the program has ended and its outputs are read as far
    as they go then. Under Wine a service process that the program happened to start (on
    demand, at any run) keeps the program's standard error open after it has ended, so the
    end of that stream cannot be waited for."""
    if not WINDOWS:
        return proc.communicate(stdin, timeout=timeout)
    if proc.stdin is not None:
        def feed():
            try:
                if stdin:
                    proc.stdin.write(stdin)
                proc.stdin.close()
            except OSError:  # the program ended without reading it all
                pass
        threading.Thread(target=feed, daemon=True).start()
    streams = [s for s in (proc.stdout, proc.stderr) if s is not None]
    got = {s.fileno(): b"" for s in streams}
    deadline = time.monotonic() + timeout
    open_fds = list(got)
    while open_fds:
        ended = proc.poll() is not None
        ready, _, _ = select.select(open_fds, [], [], 0.05)
        if not ready and ended:
            break
        for fd in ready:
            chunk = os.read(fd, 65536)
            if chunk:
                got[fd] += chunk
            else:
                open_fds.remove(fd)
        if time.monotonic() > deadline:
            proc.kill()
            raise subprocess.TimeoutExpired(proc.args, timeout)
    proc.wait(max(deadline - time.monotonic(), 0.1))
    out = got[proc.stdout.fileno()] if proc.stdout is not None else None
    err = got[proc.stderr.fileno()] if proc.stderr is not None else None
    for s in streams:
        s.close()
    return out, err


def run(stdin=b"", files=None, name="dydx", args=(), rlimits=None, ignore_signals=(),
        timeout=120, directory=None, prepare=None, env=None, closed=()):
    """Runs a program with `stdin` (bytes, or an open file object) in a fresh directory
    holding `files`. `prepare(directory)` may change the directory before the run. The
    standard descriptors in `closed` are closed when the program starts (what a closed stream
    held reads as empty)."""
    own = directory is None
    tmp = tempfile.TemporaryDirectory(prefix="dydx-e2e-") if own else None
    directory = tmp.name if own else directory
    try:
        _setup(directory, files)
        if prepare:
            prepare(directory)
        stdin_arg = subprocess.PIPE if isinstance(stdin, bytes) else stdin
        proc = subprocess.Popen(command(name, args), cwd=directory, stdin=stdin_arg,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                preexec_fn=_limits(rlimits, ignore_signals, closed),
                                env=env if env is not None else os.environ.copy())
        out, err = communicate(proc, stdin if isinstance(stdin, bytes) else None, timeout)
        result = Result(out, err, proc.returncode, _snapshot(directory), directory)
    finally:
        if tmp:
            tmp.cleanup()
    if WINDOWS and _ended_by_wine(result, stdin, own, closed):
        raise WineFailure(_wine_diagnosis(result))
    return result


class WineFailure(Exception):
    """A Windows run that Wine ended rather than the program: the test fails as its
    environment's failure, with what was seen. It is never run again (a crash of the program
    before its first words would look the same)."""


def _ended_by_wine(result, stdin, own, closed):
    """Wine lost its server ("wine client error"), or the run printed nothing at all and
    failed where the program always says something (a fresh folder, its input given whole, no
    stream closed): Wine ended it before it ran, its own words hidden by WINEDEBUG=-all."""
    silent = (own and isinstance(stdin, bytes) and not closed and result.status != 0 and
              result.stdout == b"" and result.stderr == b"")
    return silent or b"wine client error:" in result.stderr


def _wine_diagnosis(result):
    """The status and the state of the prefix's server, for the report of a WineFailure."""
    prefix = os.environ.get("WINEPREFIX", os.path.join(BUILD_DIR, "wine-prefix"))  # wine-run.sh's
    servers = ", ".join(f"{pid} ({state})" for pid, state in _wineservers(prefix))
    return (f"under Wine the run ended with status {result.status} "
            f"({result.status & 0xFFFFFFFF:#x}), standard error {result.stderr[:300]!r}; the "
            f"server of {prefix}: {servers or 'none running'}. Status 1 with nothing printed "
            "is how Wine ends a program whose start it could not lay out (WINEDEBUG=err+all "
            "shows its words; cmake/mingw-w64-x86_64.cmake says why the runner prevents it)")


def _wineservers(prefix):
    """The wineserver processes of `prefix` and their states, from /proc."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"wineserver" not in f.read():
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/stat") as f:
                found.append((int(pid), f.read().rsplit(") ", 1)[1][0]))
        except OSError:
            continue
    return found


def run_dydx(window, input_name, output_name, files=None, **kw):
    """A whole dialogue answered from a pipe."""
    return run(answers(window, input_name, output_name), files, **kw)


class Piped:
    """A program whose standard input is a pipe that stays open, and empty, until the program
    has ended: the test waits for its output, sends it signals, then collects the Result."""

    def __init__(self, name="dydx", args=(), files=None, rlimits=None, ignore_signals=()):
        self._tmp = tempfile.TemporaryDirectory(prefix="dydx-pipe-")
        self.directory = self._tmp.name
        _setup(self.directory, files)
        self.proc = subprocess.Popen(command(name, args), cwd=self.directory,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE,
                                     preexec_fn=_limits(rlimits, ignore_signals))
        self.output = {"stdout": b"", "stderr": b""}
        self._open = {self.proc.stdout.fileno(): "stdout", self.proc.stderr.fileno(): "stderr"}

    def _read(self, wait):
        """Takes what the program wrote within `wait` seconds; False when nothing came."""
        ready, _, _ = select.select(list(self._open), [], [], wait)
        for fd in ready:
            chunk = os.read(fd, 4096)
            if chunk:
                self.output[self._open[fd]] += chunk
            else:
                del self._open[fd]
        return bool(ready)

    def read_until(self, expected, timeout=10):
        """Waits until `expected` has appeared on standard output."""
        deadline = time.monotonic() + timeout
        while expected not in self.output["stdout"]:
            left = deadline - time.monotonic()
            if left <= 0 or not self._open:
                raise TimeoutError(f"{expected!r} not seen; output: {self.output!r}")
            self._read(left)
        return self.output["stdout"]

    def is_waiting(self, settle=0.3):
        """True when the program has written nothing more for `settle` seconds and lives."""
        return not self._read(settle) and self.proc.poll() is None

    def send(self, signo):
        os.kill(self.proc.pid, signo)

    def finish(self, timeout=10):
        """Waits for the end, reading both outputs to their ends, then closes standard input
        (so the program never sees the end of its input before it has ended)."""
        deadline = time.monotonic() + timeout
        while self._open:
            if time.monotonic() > deadline:
                self.proc.kill()
                raise TimeoutError(f"program did not end; output: {self.output!r}")
            if not self._read(0.1) and WINDOWS and self.proc.poll() is not None:
                break  # a service of Wine's may hold the outputs open (see communicate)
        status = self.proc.wait(max(deadline - time.monotonic(), 0.1))
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            stream.close()
        result = Result(self.output["stdout"], self.output["stderr"], status,
                        _snapshot(self.directory), self.directory)
        self._tmp.cleanup()
        return result


class Terminal:
    """A program on the slave side of a pseudo-terminal; the test is the person typing."""

    def __init__(self, name="dydx", args=(), files=None):
        self._tmp = tempfile.TemporaryDirectory(prefix="dydx-pty-")
        self.directory = self._tmp.name
        _setup(self.directory, files)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(self.directory)
            try:
                argv = command(name, args)
                os.execv(argv[0], argv)
            finally:
                os._exit(127)
        self.screen = b""
        self.status = None

    def read_until(self, expected, timeout=10):
        """Reads the terminal until `expected` has appeared; returns what came so far."""
        deadline = time.monotonic() + timeout
        while expected not in self.screen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"{expected!r} not seen; screen: {self.screen!r}")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise EOFError(f"{expected!r} not seen; screen: {self.screen!r}")
                self.screen += chunk
        return self.screen

    def is_waiting(self, settle=0.3):
        """True when the program has printed nothing more for `settle` seconds and lives."""
        ready, _, _ = select.select([self.fd], [], [], settle)
        return not ready and os.waitpid(self.pid, os.WNOHANG) == (0, 0)

    def type(self, data):
        os.write(self.fd, data)

    def wait(self, timeout=10):
        """Waits for the program to end; returns its status (minus a signal number)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self._drain()
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
            self._drain(0.05)
        os.kill(self.pid, signal.SIGKILL)
        raise TimeoutError("program did not end")

    def _drain(self, wait=0):
        while select.select([self.fd], [], [], wait)[0]:
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                return
            if not chunk:
                return
            self.screen += chunk
            wait = 0

    def hang_up(self, timeout=10):
        """Closes the terminal's other side, as closing its window does, and waits for the
        program to end; returns its status (minus a signal number)."""
        os.close(self.fd)
        self.fd = None
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
            time.sleep(0.01)
        raise TimeoutError("program did not end")

    def files(self):
        return _snapshot(self.directory)

    def close(self):
        try:
            if self.fd is not None:
                os.close(self.fd)
        except OSError:
            pass
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except ProcessLookupError:
                pass
        self._tmp.cleanup()
