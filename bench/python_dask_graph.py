#!/usr/bin/python3
"""The time dydx.dask.derivative takes to build its graph against the chunks, beside
dask.array.map_overlap's for the same halo:

    python_dask_graph.py [BUILD_DIR] [REPEATS]

(under Debian's python3, the package built in BUILD_DIR/python; default build/, 3 repeats).
For 1000, 4000 and 10^4 chunks of 100 points (y = sin x, x from dask.array.arange) it times
the call and the graph's tasks laid out as a dict (what a scheduler is handed), nothing
computed: windows of 101 points on y that may hold missing values (the halos of the data's
reach, a scan of depth log2 of the chunks), the same with missing="error" (the halos of a
known reach, 100 rows from the neighbours alone), a span, and map_overlap with depth 50 (the
same rows as a window of 101 needs either side). Prints the median seconds and the tasks."""

import os
import statistics
import sys
import time

import dask.array as da
import numpy as np


def timed(make, repeats):
    seconds = []
    for _ in range(repeats):
        start = time.perf_counter()
        tasks = len(dict(make().__dask_graph__()))
        seconds.append(time.perf_counter() - start)
    return statistics.median(seconds), tasks


def main(build_dir, repeats):
    sys.path.insert(0, os.path.join(build_dir, "python"))
    import dydx.dask

    programs = {
        "dydx window 101": lambda x, y: dydx.dask.derivative(x, y, window=101),
        "dydx window 101, missing='error'": lambda x, y: dydx.dask.derivative(
            x, y, window=101, missing="error"),
        "dydx span 1.0": lambda x, y: dydx.dask.derivative(x, y, span=1.0),
        "map_overlap depth 50": lambda x, y: y.map_overlap(np.gradient, depth=50,
                                                           boundary="none", dtype=np.float64),
    }
    print(f"{'chunks':>6s}  {'program':34s} {'seconds':>8s} {'tasks':>8s}")
    for chunks in (1000, 4000, 10 ** 4):
        x = da.arange(chunks * 100, chunks=100, dtype=np.float64) * 0.01
        y = da.sin(x)
        for name, program in programs.items():
            seconds, tasks = timed(lambda: program(x, y), repeats)
            print(f"{chunks:6d}  {name:34s} {seconds:8.3f} {tasks:8d}")


if __name__ == "__main__":
    args = sys.argv[1:]
    main(os.path.abspath(args[0] if args else "build"), int(args[1]) if len(args) > 1 else 3)
