#!/usr/bin/python3
"""Order-1 slopes on the processors, and the memory of missing values, in one process:

    python_threads.py [BUILD_DIR] [REPEATS] [POINTS] [memory]

(under Debian's python3, with the module built in BUILD_DIR/python by `make python`; default
build/, 5 repeats, 10^7 points; `memory` leaves the timings out). On POINTS points (x = 1.7e9 + 0.01 i plus a jitter, a smooth y), float64
arrays already in memory: `dydx.slopes` and `dydx.derivative` (order 1, its slope path) at
windows 3 and 1001 on one thread and on the default threads, median seconds of interleaved
runs, the speed-up and the processors the default threads kept busy (CPU time over wall
time; the other users of the machine take the rest). Then `dydx.derivative` at window 1001 with no y missing and with every
1000th y NaN: the growth of the peak resident set beyond the inputs (reset before each call
through /proc/self/clear_refs), beside the result's own size."""

import os
import resource
import statistics
import sys
import time

import numpy as np

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
REPEATS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
sys.path.insert(0, os.path.join(BUILD, "python"))
import dydx  # noqa: E402

POINTS = int(float(sys.argv[3])) if len(sys.argv) > 3 else 10 ** 7
TIMINGS = not (len(sys.argv) > 4 and sys.argv[4] == "memory")


def peak_kib():
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))


def reset_peak():
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def timed(call, busy=None):
    cpu, start = cpu_seconds(), time.perf_counter()
    call()
    seconds = time.perf_counter() - start
    if busy is not None:
        busy.append((cpu_seconds() - cpu) / seconds)
    return seconds


def main():
    rng = np.random.default_rng(1)
    x = 1.7e9 + 0.01 * np.arange(POINTS) + rng.uniform(0, 1e-3, POINTS)
    y = np.sin(np.arange(POINTS) / 5000.0)
    print(f"{POINTS} points, {os.cpu_count()} processors, load {os.getloadavg()[0]:.1f}")
    print("| window | call | 1 thread s | default s | speed-up | busy |")
    print("|---:|---|---:|---:|---:|---:|")
    for window in (3, 1001) if TIMINGS else ():
        calls = {"dydx.slopes": lambda t: dydx.slopes(x, y, window, threads=t),
                 "dydx.derivative": lambda t: dydx.derivative(x, y, window=window, threads=t)}
        for name, call in calls.items():
            times, busy = {1: [], None: []}, []
            for _ in range(REPEATS):
                for threads in times:
                    times[threads].append(timed(lambda: call(threads),
                                                busy if threads is None else None))
            one, default = statistics.median(times[1]), statistics.median(times[None])
            print(f"| {window} | `{name}` | {one:.3f} | {default:.3f} | {one / default:.1f} "
                  f"| {statistics.median(busy):.1f} |")
    with_gaps = y.copy()
    with_gaps[::1000] = np.nan
    result_mib = POINTS * 8 / 2 ** 20
    print(f"\nmemory beyond the inputs, window 1001 (the result alone: {result_mib:.0f} MiB)")
    for name, values in (("no y missing", y), ("every 1000th y NaN", with_gaps)):
        reset_peak()
        before = peak_kib()
        result = dydx.derivative(x, values, window=1001)
        grown = (peak_kib() - before) / 1024
        del result
        print(f"{name}: peak RSS + {grown:.0f} MiB")
    print(f"load {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
