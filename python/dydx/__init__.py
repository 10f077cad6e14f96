"""Derivatives of sampled data by least squares in moving windows.

Each window of neighbouring points is fitted about its own centre point, so large abscissae
such as time stamps lose no accuracy. The results are the same bits as the dydx command
line's for the same points and settings (time x is fitted in exact nanoseconds, where the
command line counts seconds: within a rounding of its results), on every machine and thread
count.

derivative  the whole estimator family: polynomial order, derivative, windows of points or
            of x span, edge rules, standard errors, keys and gaps; numpy arrays and pandas
            objects
slopes      the straight-line slope of each full window (numpy arrays in, an array out)
choose_window, choose_span
            the window or span chosen from the data (window="auto", span="auto")
choose_windows
            each point's window chosen from the data (window="auto-local")

``import dydx.xarray`` adds the ``.dydx`` accessor to xarray DataArrays; ``dydx.dask``
differentiates dask arrays chunked along x.
"""

from ._core import __version__
from ._derivative import choose_span, choose_window, choose_windows, derivative
from ._slopes import slopes

__all__ = ["derivative", "slopes", "choose_window", "choose_span", "choose_windows",
           "__version__"]
