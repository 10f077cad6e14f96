#!/usr/bin/python3
"""dydx.dask.derivative on a distributed cluster beside xarray's DataArray.differentiate and
dask.array.gradient on the same dask chunks:

    python_dask.py [BUILD_DIR] [POINTS] [CHUNK] [WORKERS] [REPEATS] [STEP] [MEMORY] [XARRAY]

(under Debian's python3, the package built in BUILD_DIR/python; default build/, 10^8 points
in chunks of 2 x 10^6, 4 worker processes of 4 threads each, 3 repeats, STEP 0.01, which may
be a fraction such as 1/1024, and MEMORY 1.5GiB, the most each worker may hold, so that the
cluster stays within 6 GiB; XARRAY 0 leaves differentiate out, whose coordinate, 8 bytes a
point in memory, the graph carries to a worker, which at 10^8 points needs a MEMORY of 4GiB;
XARRAY only times gradient and differentiate alone). x = STEP i and y = sin x plus a ripple
are made by the workers chunk by chunk, never on the client; each program's result is summed on the cluster, so what
is timed is making the data, the estimates and the sum. dydx runs one thread per task (the
cluster's threads are the parallelism): windows of 3 points of order 1 (the central
difference, the estimate differentiate makes inside the data) and windows of 101 points of
order 2, each as given (y may hold missing values: the halos come from a scan over the
chunks' edges) and with missing="error" (the halos of a known reach, from the neighbouring
chunks alone). Prints each time as it ends, then the median seconds of each, and the largest
difference of dydx's central differences from dask.array.gradient's over a sample of the
points."""

import os
import statistics
import sys
import time
from fractions import Fraction

import dask.array as da
import numpy as np
import xarray as xr
from distributed import Client, LocalCluster


def main(build_dir, points, chunk, workers, repeats, step, memory, with_xarray):
    sys.path.insert(0, os.path.join(build_dir, "python"))
    os.environ["PYTHONPATH"] = os.path.join(build_dir, "python")
    import dydx.dask

    with LocalCluster(n_workers=workers, threads_per_worker=4, processes=True,
                      memory_limit=memory, dashboard_address=None, host="127.0.0.1") as cluster, \
            Client(cluster) as client:
        x = da.arange(points, chunks=chunk, dtype=np.float64) * step
        y = da.sin(x) + 1e-3 * da.cos(37.0 * x)

        def fit(**keywords):
            return lambda: dydx.dask.derivative(x, y, edges="interp", threads=1, **keywords)

        programs = {"dask.array.gradient(y, step)": lambda: da.gradient(y, step, axis=0)}
        if with_xarray != "only":
            programs.update({
                "dydx window 3, order 1": fit(window=3),
                "  missing='error'": fit(window=3, missing="error"),
                "dydx window 101, order 2": fit(window=101, order=2),
                "  missing='error' ": fit(window=101, order=2, missing="error"),
            })
        if with_xarray != "0":
            array = xr.DataArray(y, dims="x", coords={"x": np.arange(points) * step})
            programs["differentiate"] = lambda: array.differentiate("x").data
        times = {name: [] for name in programs}
        for _ in range(repeats):
            for name, program in programs.items():
                start = time.perf_counter()
                client.compute(program().sum(), sync=True)
                times[name].append(time.perf_counter() - start)
                print(f"{name:30s} {times[name][-1]:8.2f} s", file=sys.stderr, flush=True)
        sample = slice(points // 2, points // 2 + 10 ** 5)
        central = client.compute(fit(window=3)()[sample], sync=True)
        reference = client.compute(programs["dask.array.gradient(y, step)"]()[sample], sync=True)
        print(f"{points} points in {len(x.chunks[0])} chunks of {chunk}, step {step}, "
              f"{workers} worker processes x 4 threads of {memory} each; median of {repeats}")
        for name in programs:
            print(f"{name:30s} {statistics.median(times[name]):8.2f} s")
        print(f"central differences, max |dydx - gradient| on 10^5 points: "
              f"{np.max(np.abs(central - reference)):.2e}")


if __name__ == "__main__":
    args = sys.argv[1:]
    main(os.path.abspath(args[0] if args else "build"),
         int(float(args[1])) if len(args) > 1 else 10 ** 8,
         int(float(args[2])) if len(args) > 2 else 2 * 10 ** 6,
         int(args[3]) if len(args) > 3 else 4,
         int(args[4]) if len(args) > 4 else 3,
         float(Fraction(args[5])) if len(args) > 5 else 0.01,
         args[6] if len(args) > 6 else "1.5GiB",
         args[7] if len(args) > 7 and args[7] in ("0", "only") else "1")
