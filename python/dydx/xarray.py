"""``import dydx.xarray`` registers the ``.dydx`` accessor on xarray DataArrays:
``da.dydx.derivative("time", window=5, ...)`` fits along one dimension, every other
dimension's entries as separate series, and keeps the coordinates, the attributes and the
name; a dask-backed DataArray stays lazy (dydx.dask)."""

import numpy as np
import xarray

from . import _derivative


@xarray.register_dataarray_accessor("dydx")
class DataArrayAccessor:
    """dydx's estimates of a DataArray along one of its dimensions."""

    def __init__(self, array):
        self._array = array

    def derivative(self, dim, *, window=None, span=None, order=1, deriv=1, edges="none",
                   missing="skip", stderr=False, per=None, x_unit=None, max_gap=None,
                   threads=None, kernel="uniform", errors="classic", robust=False):
        """dydx.derivative along `dim`: x is its coordinate (datetime64 read as seconds, as
        there; the positions 0, 1, ... without one), each other dimension's entries separate
        series; max_gap cuts each of them where its own points leave a gap, x_unit says what
        x counts for per. Returns a DataArray of the same dimensions, coordinates, attributes and name
        (a pair of them with stderr), backed by dask when the input is."""
        array = self._array
        if dim not in array.dims:
            raise ValueError(f"{dim!r} is not a dimension of the array, whose dimensions are "
                             f"{array.dims}")
        x = array[dim].values
        moved = array.transpose(dim, ...)
        rows = moved.data.reshape(moved.shape[0], -1)
        keywords = dict(window=window, span=span, order=order, deriv=deriv, edges=edges,
                        missing=missing, stderr=stderr, per=per, threads=threads,
                        kernel=kernel, errors=errors, robust=robust)
        local = dict(x_unit=x_unit, max_gap=max_gap)
        if _is_dask(rows):
            from . import dask as dydx_dask
            given = {name: value for name, value in local.items() if value is not None}
            if given:
                raise ValueError(f"{', '.join(given)} not yet for dask-backed arrays: "
                                 ".compute() the array first")
            result = dydx_dask.derivative(x, rows, **keywords)
        else:
            result = _derivative.derivative(x, np.asarray(rows), **keywords, **local)
        results = result if stderr else (result,)
        arrays = tuple(moved.copy(data=r.reshape(moved.shape)).transpose(*array.dims)
                       for r in results)
        return arrays if stderr else arrays[0]


def _is_dask(data):
    return type(data).__module__.startswith("dask")
