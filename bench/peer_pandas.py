#!/usr/bin/python3
"""A pandas program of dydx's centred fit, the peer a pandas user would write, for the
large-input benchmarks:

    peer_pandas.py WINDOW INPUT OUTPUT

Reads whitespace-separated x y lines with `pandas.read_csv` (the C engine; its numbers
converted with `float_precision="round_trip"`, since its default conversion gets the last bit
of about one number in six wrong on such data, and the peers must fit the same doubles), then fits and writes exactly as peer_numpy.py does: the same centred
fit vectorised over windows, a few block-sized arrays of memory for any window, and `savetxt`.
Run it under Debian's python3 (/usr/bin/python3), which has numpy and pandas.
"""

import sys

import numpy as np
import pandas as pd

from peer_numpy import centred_slopes, write_slopes


def main(window, input_name, output_name):
    frame = pd.read_csv(input_name, sep=r"\s+", engine="c", header=None, usecols=[0, 1],
                        names=["x", "y"], dtype=np.float64, float_precision="round_trip")
    x, y = frame["x"].to_numpy(), frame["y"].to_numpy()
    write_slopes(output_name, x, centred_slopes(x, y, window), window)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: peer_pandas.py WINDOW INPUT OUTPUT")
    main(int(sys.argv[1]), sys.argv[2], sys.argv[3])
