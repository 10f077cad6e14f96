"""Derivatives of sampled data by least squares in moving windows.

Each window of neighbouring points is fitted about its own centre point, so large abscissae
such as time stamps lose no accuracy. The results are the same bits as the dydx command
line's for the same points and settings, on every machine and thread count.

slopes      the straight-line slope of each window (numpy arrays in, a numpy array out)
"""

from ._core import __version__, slopes

__all__ = ["slopes", "__version__"]
