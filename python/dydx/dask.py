"""dydx.dask.derivative: dydx.derivative on dask arrays chunked along x, lazily, with the same
bits as the call on the whole arrays in memory.

Each chunk of rows is fitted together with the rows of its neighbours that its windows reach
(dydx._neighbours): two chains of small tasks carry them along, the tail of everything before
a chunk from the left and the head of everything after it from the right, so a chunk smaller
than a window, a span whose reach in points depends on the data, and missing values all take
as many neighbouring chunks as they need. The graph runs on any dask scheduler, a distributed
cluster of worker processes among them."""

import re

import dask
import dask.array as da
import numpy as np

from . import _arrays, _core, _derivative, _neighbours


def derivative(x, y, *, window=None, span=None, order=1, deriv=1, edges="none",
               missing="skip", stderr=False, per=None, threads=None, kernel="uniform",
               errors="classic", robust=False):
    """dydx.derivative(x, y, ...) for a dask array y of one or two dimensions chunked along
    its first (x's) axis, x a one-dimensional dask or numpy array of real numbers or
    datetime64. The keywords are dydx.derivative's. Returns a dask array chunked as y (a pair
    of them with stderr), lazily; errors in the values themselves (x going back, a missing
    value with missing="error") are raised when it is computed, with the whole arrays' indices
    (of the first chunk to fail, which on a cluster need not be the first of the array)."""
    y = y if isinstance(y, da.Array) else da.asarray(y)
    if y.ndim not in (1, 2):
        raise ValueError(f"y must be one- or two-dimensional, got {y.ndim} dimensions")
    if any(np.isnan(c) for c in y.chunks[0]):
        raise ValueError("y's chunks along x must be of known sizes")
    x = x if isinstance(x, da.Array) else da.asarray(x)
    if x.ndim != 1:
        raise ValueError(f"x must be one-dimensional, got {x.ndim} dimensions")
    if x.shape[0] != y.shape[0]:
        raise ValueError(f"y must have as many rows as x has values, got {y.shape[0]} and "
                         f"{x.shape[0]}")
    if window is None and span is None:
        raise ValueError("give one of window (points) or span (x units)")
    _derivative._check_choice(missing, "missing", _derivative.MISSING)
    if not isinstance(stderr, (bool, np.bool_)):
        raise TypeError(f"stderr must be a bool, not {_arrays.type_name(stderr)}")
    if not isinstance(robust, (bool, np.bool_)):
        raise TypeError(f"robust must be a bool, not {_arrays.type_name(robust)}")
    robust = bool(robust)
    time_x = x.dtype.kind == "M"
    if not time_x and x.dtype.kind not in "fiuO":
        raise TypeError(f"x must hold real numbers, not {x.dtype}")
    span_x = _arrays.span_value(span, time_x)
    factor = _arrays.per_factor(per, deriv, time_x)
    settings = dict(window=window, span=span_x, order=order, deriv=deriv, edges=edges,
                    stderr=bool(stderr), threads=threads, factor=factor, kernel=kernel,
                    errors=errors, robust=robust)
    # The fit library checks the settings now, on no points, rather than in every task.
    _core.estimate(np.empty(0), np.empty((1, 0)), window, span_x, order, deriv, edges,
                   bool(stderr), threads, kernel=kernel, error_kind=errors, robust=robust)

    x = x.rechunk((y.chunks[0],))
    flat = y.ndim == 1
    y2 = y[:, None] if flat else y
    origin = x[:1].to_delayed()[0] if time_x else None
    margin = _neighbours.Margin(window, span_x)
    columns = []
    for j in range(len(y2.chunks[1])):
        columns.append(_column_block(x, y2, j, flat, origin, missing, margin, settings))
    values = da.concatenate([c[0] for c in columns], axis=1)
    if flat:
        values = values[:, 0]
    if not stderr:
        return values
    errors = da.concatenate([c[1] for c in columns], axis=1)
    return values, errors[:, 0] if flat else errors


def _column_block(x, y2, j, flat, origin, missing, margin, settings):
    """The estimates (and errors) of one block of columns, as dask arrays."""
    rows = y2.chunks[0]
    starts = np.concatenate([[0], np.cumsum(rows)[:-1]]).astype(int).tolist()
    column_start = int(sum(y2.chunks[1][:j]))
    xs, ys = x.to_delayed(), y2.to_delayed()[:, j]
    prepare = dask.delayed(_prepare, pure=True)
    blocks = [prepare(xs[c], ys[c], starts[c], column_start, flat, origin, missing)
              for c in range(len(rows))]
    before = [dask.delayed(_empty_block)(0, y2.chunks[1][j])]
    for c in range(1, len(rows)):
        before.append(dask.delayed(_tail_link, pure=True)(before[-1], blocks[c - 1], margin))
    after = [dask.delayed(_empty_block)(y2.shape[0], y2.chunks[1][j])]
    for c in range(len(rows) - 2, -1, -1):
        after.append(dask.delayed(_head_link, pure=True)(blocks[c + 1], after[-1], margin))
    after.reverse()
    fit = dask.delayed(_fit_block, pure=True, nout=2)
    width = y2.chunks[1][j]
    values, errors = [], []
    for c in range(len(rows)):
        value, error = fit(before[c], blocks[c], after[c], settings)
        values.append(da.from_delayed(value, (rows[c], width), dtype=np.float64))
        if settings["stderr"]:
            errors.append(da.from_delayed(error, (rows[c], width), dtype=np.float64))
    return (da.concatenate(values, axis=0),
            da.concatenate(errors, axis=0) if errors else None)


def _empty_block(start, width):
    return start, np.empty(0), np.empty((0, width))


def _prepare(x, y, start, column_start, flat, origin, missing):
    """One chunk as (its first row, x as float64, y as float64 rows by columns), converted and
    checked as dydx.derivative converts and checks the whole arrays, indices made global."""
    try:
        if x.dtype.kind == "M":
            xs, _ = _arrays.time_seconds(np.asarray(x), None, origin[0])
        else:
            xs, _ = _arrays.abscissae(x)
        ys = _arrays.ordinates(y[:, 0] if flat else y, len(xs), missing).reshape(y.shape)
    except (ValueError, TypeError, OverflowError) as error:
        raise type(error)(_global_indices(str(error), start, column_start)) from None
    return start, xs, ys


def _global_indices(message, row, column):
    """A chunk's message with its indices x[i] and y[i, j] made the whole array's."""
    def shift(match):
        name, first, second = match.group(1), int(match.group(2)), match.group(3)
        if second is None:
            return f"{name}[{first + row}]"
        return f"{name}[{first + row}, {int(second) + column}]"
    return re.sub(r"\b([xy])\[(\d+)(?:, (\d+))?\]", shift, message)


def _tail_link(before, block, margin):
    """The rows before the next chunk that it needs: from `block`, and from `before` when the
    block alone does not hold the margin."""
    own = _neighbours.tail(block, margin)
    if len(own[1]) < len(block[1]):
        return own
    return _neighbours.tail(_neighbours.join(before, block), margin)


def _head_link(block, after, margin):
    own = _neighbours.head(block, margin)
    if len(own[1]) < len(block[1]):
        return own
    return _neighbours.head(_neighbours.join(block, after), margin)


def _fit_block(before, block, after, settings):
    """One chunk's estimates, fitted with its neighbours' rows and cut back to its own."""
    start, x, y = _neighbours.join(_neighbours.join(before, block), after)
    # Within a chunk its own check passed; this one covers the rows across its borders.
    _arrays.check_abscissae(x, x, offset=start)
    values, errors = _derivative.fit_arrays(x, y, **settings)
    own = slice(block[0] - start, block[0] - start + len(block[1]))
    return values[own], (errors[own] if errors is not None else None)
