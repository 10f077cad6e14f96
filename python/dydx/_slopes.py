"""dydx.slopes: a Python function over the compiled core, so that it has a real signature
for help() and inspect, and pickles by name (multiprocessing, distributed's submit)."""

from . import _core


def slopes(x, y, window=2, *, edges="none", threads=None):
    """The least-squares slope of each window of 2 * (window // 2) + 1 consecutive points
    (x[i], y[i]), fitted about the window's centre point.

    Parameters
    ----------
    x, y : array_like
        One-dimensional real numbers of equal length, read as contiguous float64 (no copy
        when they already are). NaN and infinities flow into the slopes of the windows that
        hold them; a window whose x are all equal gives NaN.
    window : int, default 2
        The window size, at least 2 (2 and 3 both give windows of 3 points).
    edges : {"none", "interp"}, default "none"
        "none": the slopes of the full windows, one per centre x[h:len(x) - h] with
        h = window // 2 (len(x) - 2 * h of them); "interp": as many slopes as x, the first
        and last h points given the slope of the first and last full window. Either way an
        empty array when there is no full window.
    threads : int, optional
        The most threads to fit on (default: the processors this process may use; at most
        64 either way, as the command line). The result does not depend on it.

    Returns
    -------
    numpy.ndarray
        The slopes, float64.

    Raises
    ------
    ValueError
        A window below 2, x and y of unequal length, an input that is not one-dimensional,
        an unknown edges, threads below 1.
    TypeError
        Values that are not real numbers, arguments of the wrong type (a bool for window or
        threads among them).

    Notes
    -----
    The fit runs with the GIL released, in blocks of windows; Ctrl-C (KeyboardInterrupt)
    is honoured between blocks, a fraction of a second apart.

    Examples
    --------
    >>> import numpy as np, dydx
    >>> x = np.arange(5.0)
    >>> dydx.slopes(x, x**2)
    array([2., 4., 6.])
    >>> dydx.slopes(x, x**2, edges="interp")
    array([2., 2., 4., 6., 6.])
    """
    return _core.slopes(x, y, window, edges, threads)
