"""dydx.dask.derivative: dydx.derivative on dask arrays chunked along x (and on dask
DataFrames, one series per column), lazily, with the same bits as the call on the whole
arrays in memory.

Each chunk of rows is fitted together with the rows of its neighbours that its windows reach
(dydx._neighbours), in one graph layer of a few tasks per chunk, so the graph is built in
time linear in the chunks. Where the reach in rows is known from the arguments (windows of
points on y that can hold no missing value), a chunk's task takes its halo from the
neighbouring chunks alone, as many as that reach covers. Where it depends on the data
(missing values skipped, spans), the halos come from a scan of depth logarithmic in the
chunks over each chunk's edge rows, so no chunk waits on a chain of the chunks before it.
The graph runs on any dask scheduler, a distributed cluster of worker processes among them."""

import operator
import re

import dask
import dask.array as da
import numpy as np
from dask.highlevelgraph import HighLevelGraph

from . import _arrays, _core, _derivative, _neighbours


def derivative(x, y=None, *, window=None, span=None, order=1, deriv=1, edges="none",
               missing="skip", stderr=False, per=None, threads=None, kernel="uniform",
               errors="classic", robust=False):
    """dydx.derivative(x, y, ...) for a dask array y of one or two dimensions chunked along
    its first (x's) axis, x a one-dimensional dask or numpy array of real numbers or
    datetime64. The keywords are dydx.derivative's. Returns a dask array chunked as y (a pair
    of them with stderr), lazily; errors in the values themselves (x going back, a missing
    value with missing="error") are raised when it is computed, with the whole arrays' indices
    (of the first chunk to fail, which on a cluster need not be the first of the array).

    A dask DataFrame or Series as x with y None (or as y with x its own ``.index``), sorted
    by its index (x: datetime64 or real numbers) with known divisions, is fitted per column:
    the result is a dask DataFrame or Series of the same index, partitions and columns. Its
    partitions' lengths are counted first (one pass over the data, as
    ``to_dask_array(lengths=True)``)."""
    keywords = dict(window=window, span=span, order=order, deriv=deriv, edges=edges,
                    missing=missing, stderr=stderr, per=per, threads=threads, kernel=kernel,
                    errors=errors, robust=robust)
    x_kind, y_kind = _dask_frame_kind(x), _dask_frame_kind(y)
    if y is None and x_kind in ("Series", "DataFrame"):
        return _frame_derivative(x, x_kind, keywords)
    if y_kind is not None:
        if x_kind == "Index" and x._name == y.index._name:
            return _frame_derivative(y, y_kind, keywords)
        raise TypeError(f"y is a dask {y_kind}: give it as x with y None (its index is x), or "
                        "give x and y as dask arrays of known chunk sizes "
                        "(frame.index.to_dask_array(lengths=True), "
                        "frame.to_dask_array(lengths=True))")
    if y is None:
        raise TypeError(f"y is None: give y, or a dask DataFrame or Series as x (x is "
                        f"{_arrays.type_name(x)})")
    if x_kind is not None:
        x = x.to_dask_array(lengths=True)
    return _array_derivative(x, y, **keywords)


def _array_derivative(x, y, *, window, span, order, deriv, edges, missing, stderr, per,
                      threads, kernel, errors, robust):
    y = y if isinstance(y, da.Array) else da.asarray(y)
    if y.ndim not in (1, 2):
        raise ValueError(f"y must be one- or two-dimensional, got {y.ndim} dimensions")
    if any(np.isnan(c) for c in y.chunks[0]):
        raise ValueError("y's chunks along x must be of known sizes: give "
                         "y.compute_chunk_sizes(), or for a dask DataFrame the frame itself "
                         "as x (or frame.to_dask_array(lengths=True) as y)")
    if not isinstance(x, da.Array):
        x = da.from_array(np.asarray(x), chunks=(y.chunks[0],))
    if x.ndim != 1:
        raise ValueError(f"x must be one-dimensional, got {x.ndim} dimensions")
    if x.shape[0] != y.shape[0]:
        raise ValueError(f"y must have as many rows as x has values, got {y.shape[0]} and "
                         f"{x.shape[0]}")
    if window is None and span is None:
        raise ValueError("give one of window (points) or span (x units)")
    if _derivative._is_chosen(window) or _derivative._is_auto(span):
        # A choice per chunk would depend on the chunks.
        raise ValueError("window=\"auto\" and span=\"auto\" choose from a whole series, not "
                         "for dask arrays: choose it with dydx.choose_window (or choose_span) "
                         "on the series, or .compute() the array first")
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
    margin = _neighbours.Margin(window, span_x)
    # Rows known to hold no missing value: windows of points then reach a fixed number of rows.
    fixed_reach = margin.points is not None and (missing == "error" or y2.dtype.kind in "iu")
    values, errors = _graph(x, y2, flat, time_x, missing, margin, fixed_reach, settings)
    if flat:
        values = values[:, 0]
        errors = errors[:, 0] if errors is not None else None
    return (values, errors) if stderr else values


def _graph(x, y2, flat, time_x, missing, margin, fixed_reach, settings):
    """The estimates (and errors) as dask arrays chunked as y2, from one layer of tasks."""
    token = dask.base.tokenize(x, y2, flat, missing, margin.points, margin.span, fixed_reach,
                               sorted(settings.items()))
    name = "dydx-derivative-" + token
    prepared, halo, fitted = (f"dydx-{part}-{token}" for part in ("prepare", "halo", "fit"))
    rows, widths = y2.chunks
    starts = np.concatenate([[0], np.cumsum(rows)[:-1]]).astype(int).tolist()
    column_starts = np.concatenate([[0], np.cumsum(widths)[:-1]]).astype(int).tolist()
    layer = {}
    origin = None
    if time_x:
        origin = (prepared + "-origin",)
        layer[origin] = (operator.getitem, (x.name, 0), slice(0, 1))
    for j, width in enumerate(widths):
        blocks = [(prepared, c, j) for c in range(len(rows))]
        for c, key in enumerate(blocks):
            layer[key] = (_prepare, (x.name, c), (y2.name, c, j), starts[c], column_starts[j],
                          flat, origin, missing)
        if fixed_reach:
            before, after = _fixed_halos(layer, (halo, j), blocks, rows, starts, margin.points)
        else:
            total = int(sum(rows))
            before = _scan(layer, (halo, "tail", j), blocks, _tail_of_both,
                           (_neighbours.empty_block, 0, width), margin, reverse=False)
            after = _scan(layer, (halo, "head", j), blocks, _head_of_both,
                          (_neighbours.empty_block, total, width), margin, reverse=True)
            before, after = [[k] for k in before], [[k] for k in after]
        for c, key in enumerate(blocks):
            layer[(fitted, c, j)] = (_fit_block, before[c], key, after[c], settings)
            layer[(name, c, j)] = (operator.getitem, (fitted, c, j), 0)
    graph = HighLevelGraph.from_collections(name, layer, dependencies=[x, y2])
    values = da.Array(graph, name, y2.chunks, dtype=np.float64)
    if not settings["stderr"]:
        return values, None
    error_name = name.replace("derivative", "stderr", 1)
    error_layer = {(error_name, c, j): (operator.getitem, (fitted, c, j), 1)
                   for c in range(len(rows)) for j in range(len(widths))}
    graph = HighLevelGraph.from_collections(error_name, error_layer, dependencies=[values])
    return values, da.Array(graph, error_name, y2.chunks, dtype=np.float64)


def _fixed_halos(layer, name, blocks, rows, starts, reach):
    """For each chunk the keys of its neighbours' rows within `reach` rows of it, before and
    after (slices of the neighbouring chunks, in row order)."""
    before, after = [], []
    for c in range(len(blocks)):
        pieces = []
        for k, first, last in _neighbours.rows_before(rows, c, reach):
            key = name + ("rows", k, first, last)
            layer[key] = (_neighbours.rows_of, blocks[k], first, last)
            pieces.append(key)
        before.append(pieces)
        pieces = []
        for k, first, last in _neighbours.rows_after(rows, c, reach):
            key = name + ("rows", k, first, last)
            layer[key] = (_neighbours.rows_of, blocks[k], first, last)
            pieces.append(key)
        after.append(pieces)
    return before, after


def _scan(layer, name, blocks, combine, empty, margin, reverse):
    """The keys of each chunk's halo on one side: for reverse False the rows before it that
    it needs (from every chunk before it), else the rows after it. An exclusive scan up and
    down a binary tree of the chunks: about 2n tasks, depth 2 log2 n, each holding at most a
    margin's rows (or all the rows of a side too short to hold one)."""
    n = len(blocks)
    whole = {}

    def up(lo, hi):
        # The rows of chunks lo..hi-1 that a neighbour beyond them (after them, or before them
        # for reverse) needs.
        if (lo, hi) in whole:
            return whole[lo, hi]
        if hi - lo == 1:
            key = name + ("edge", lo)
            layer[key] = (_neighbours.head if reverse else _neighbours.tail, blocks[lo], margin)
        else:
            mid = (lo + hi) // 2
            key = name + ("up", lo, hi)
            layer[key] = (combine, up(lo, mid), up(mid, hi), margin)
        whole[lo, hi] = key
        return key

    halos = [None] * n

    def down(lo, hi, outside):
        # `outside`: the key of the rows beyond lo..hi-1 on the scanned side.
        if hi - lo == 1:
            halos[lo] = outside
            return
        mid = (lo + hi) // 2
        if reverse:
            inner = name + ("down", lo, mid)
            layer[inner] = (combine, up(mid, hi), outside, margin)
            down(lo, mid, inner)
            down(mid, hi, outside)
        else:
            inner = name + ("down", mid, hi)
            layer[inner] = (combine, outside, up(lo, mid), margin)
            down(lo, mid, outside)
            down(mid, hi, inner)

    layer[name + ("empty",)] = empty
    down(0, n, name + ("empty",))
    return halos


def _tail_of_both(first, second, margin):
    """The rows at the end of `first` then `second` (consecutive) that a run after them needs."""
    if _neighbours.holds(second, margin, from_end=True):
        return _neighbours.tail(second, margin)
    # `second` is then all the rows of its chunks, right after those of `first`.
    return _neighbours.tail(_neighbours.join(first, second), margin)


def _head_of_both(first, second, margin):
    if _neighbours.holds(first, margin, from_end=False):
        return _neighbours.head(first, margin)
    return _neighbours.head(_neighbours.join(first, second), margin)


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


def _fit_block(before, block, after, settings):
    """One chunk's estimates, fitted with its neighbours' rows (lists of consecutive blocks)
    and cut back to its own."""
    start, x, y = _neighbours.join_all(before + [block] + after)
    # Within a chunk its own check passed; this one covers the rows across its borders.
    _arrays.check_abscissae(x, x, offset=start)
    values, errors = _derivative.fit_arrays(x, y, **settings)
    own = slice(block[0] - start, block[0] - start + len(block[1]))
    return values[own], (errors[own] if errors is not None else None)


def _dask_frame_kind(value):
    """"DataFrame", "Series" or "Index" for dask's, else None."""
    for cls in type(value).__mro__:
        if cls.__module__.startswith("dask.dataframe") and cls.__name__ in ("Index", "Series",
                                                                            "DataFrame"):
            return cls.__name__
    return None


def _frame_derivative(frame, kind, keywords):
    """A dask DataFrame or Series fitted per column along its index, as a frame or series of
    the same index, partitions and columns (a pair of them with stderr)."""
    import dask.dataframe as dd

    if not frame.known_divisions:
        raise ValueError("the frame's index must be sorted with known divisions (its index "
                         "is x): give frame.set_index(column, sorted=True) or "
                         "frame.reset_index(drop=True) and arrays x and y")
    columns = [frame.name] if kind == "Series" else list(frame.columns)
    for column, dtype in (frame.dtypes.items() if kind == "DataFrame"
                          else [(frame.name, frame.dtype)]):
        if dtype.kind not in "fiu":
            raise TypeError(f"column {column!r} must hold real numbers, not {dtype}")
    index = frame.index
    x = index.to_dask_array(lengths=True)
    y = frame.to_dask_array(lengths=x.chunks[0])
    results = _array_derivative(x, y, **keywords)
    results = results if keywords["stderr"] else (results,)
    if kind == "Series":
        out = tuple(dd.from_dask_array(r, columns=frame.name, index=index) for r in results)
    else:
        out = tuple(dd.from_dask_array(r, columns=columns, index=index) for r in results)
    return out if keywords["stderr"] else out[0]
