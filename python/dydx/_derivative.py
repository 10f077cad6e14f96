"""dydx.derivative: the whole estimator family of the fit library on numpy arrays and pandas
objects; the arguments converted here, the fit settings checked by the library itself."""

import numpy as np

from . import _arrays, _core

MISSING = ("skip", "error")


def derivative(x, y=None, *, window=None, span=None, order=1, deriv=1, edges="none",
               missing="skip", stderr=False, per=None, x_unit=None, max_gap=None, by=None,
               threads=None, kernel="uniform", errors="classic", robust=False):
    """Derivatives (or smoothed values) of sampled data by least squares in moving windows.

    At each point x[i] a polynomial of degree `order` is fitted by least squares to the
    points of its window, centred on (x[i], y[i]) and scaled, and its `deriv`-th derivative
    at x[i] is the estimate. Large abscissae such as time stamps lose no accuracy. The
    results are the same bits as the dydx command line's for the same points and settings
    (datetime x is fitted in exact nanoseconds, where the command line counts seconds:
    within a rounding of its results), on every machine and thread count.

    Parameters
    ----------
    x : array_like or pandas.Series or pandas.DataFrame
        One-dimensional real numbers or datetime64 (read as seconds; big-endian, months and
        years as the instants they denote; a time zone's as UTC instants; pandas periods as
        their start times), increasing (equal values allowed; within each key with `by`).
        NaN or NaT is a missing x: its row is left out and gets NaN. A pandas Series or
        DataFrame with `y` None: its index is x and its values are y.
    y : array_like, optional
        One series as long as x, or a two-dimensional array with one series per column.
        NaN, pandas ``<NA>`` and masked values of a masked array are missing.
    window : int or "auto" or "auto-local", optional
        Windows of 2 * (window // 2) + 1 consecutive points (as ``dydx -w``); "auto": the
        window of choose_window, chosen for each series (each column, key and gap piece);
        "auto-local": each point's own window, as choose_windows chooses them.
    span : float or numpy.timedelta64 or pandas.Timedelta, optional
        Windows of every point within span / 2 of the centre, in x's units (a time
        difference, or seconds, when x is datetime64); "auto": chosen for each series as
        choose_span chooses it. Give exactly one of window or span.
    order : int, default 1
        The degree of the polynomial, 0 to 10.
    deriv : int, default 1
        The derivative estimated, 0 (the smoothed value) to `order`.
    edges : {"none", "interp", "shrink"}, default "none"
        Where a whole window does not fit: no estimate (NaN); the first or last whole
        window's polynomial evaluated at the point's own x; or the window clipped to the
        data.
    missing : {"skip", "error"}, default "skip"
        Missing values of x and y are left out of the windows (and get NaN), or raise
        ValueError.
    stderr : bool, default False
        Also return the standard error of each estimate.
    per : {"s", "min", "h", "d"}, optional
        The time unit of the result: for datetime64 x (default per second), or for other x
        with `x_unit` (default per x's own unit); refused for other x without it.
    x_unit : {"s", "min", "h", "d"}, optional
        What x counts when it is not datetime64, so that `per` converts (day numbers with
        per="h" give slopes per hour).
    max_gap : float or numpy.timedelta64 or pandas.Timedelta, optional
        A new series where consecutive x (of the points a column keeps) differ by more than
        max_gap (positive; in x's units, or a time difference or seconds for datetime64 x):
        each piece fitted alone, `edges` at both its ends. Equal x split nothing.
    by : array_like or column name, optional
        Keys, one per row (or the name of a column of the DataFrame given, which is then no
        y column): each key's rows a series of its own, however the keys interleave, the
        result in the input's row order. A missing key (None, NaN) leaves its row out.
    threads : int, optional
        The most threads to fit on (default: the processors this process may use; at most
        64). The result does not depend on it.
    kernel : {"uniform", "triangular", "epanechnikov", "tricube"}, default "uniform"
        Each point weighted by its distance from the centre over the window's reach (half
        the span, or the farthest point of a window of points): a weighted least-squares fit,
        points of weight 0 taking no part.
    errors : {"classic", "hc0", "hc3"}, default "classic"
        The kind of the standard errors of stderr: hc0 and hc3 hold when the noise varies
        along x.
    robust : bool, default False
        Each window's Tukey biweight M-estimate instead of least squares (outliers take no
        part), with its own standard errors (errors "classic" only).

    Returns
    -------
    numpy.ndarray or pandas.Series or pandas.DataFrame
        As long as x (two-dimensional for two-dimensional y), NaN where there is no
        estimate; a Series or DataFrame on the same index, name and columns for pandas
        input. With stderr, a pair (estimate, standard_error) of these.

    Raises
    ------
    ValueError
        A bad value: window and span both or neither, deriv above order, an unknown edge
        rule, x not increasing or infinite (with its index), a missing value with
        missing="error", unequal lengths, per on x that is not datetime64 without x_unit.
    TypeError
        A bad type: strings, None, a generator, booleans (window=True among them),
        complex numbers.
    OverflowError
        A value beyond the range of a double.

    Notes
    -----
    The fit is computed with the GIL released, in blocks, and Ctrl-C
    (KeyboardInterrupt) is honoured between blocks.

    Examples
    --------
    >>> import numpy as np, pandas as pd, dydx
    >>> x = np.arange(6.0)
    >>> dydx.derivative(x, x ** 2, window=3)
    array([nan,  2.,  4.,  6.,  8., nan])
    >>> dydx.derivative(x, x ** 2, window=5, order=2, deriv=2, edges="interp")
    array([2., 2., 2., 2., 2., 2.])
    >>> t = pd.date_range("2026-01-01", periods=4, freq="min")
    >>> dydx.derivative(pd.Series([0.0, 60.0, 120.0, 180.0], index=t, name="m"),
    ...                 window=3, edges="interp", per="min")
    2026-01-01 00:00:00    60.0
    2026-01-01 00:01:00    60.0
    2026-01-01 00:02:00    60.0
    2026-01-01 00:03:00    60.0
    Freq: T, Name: m, dtype: float64
    """
    x, y, by = _key_column(x, y, by)
    x, y, wrap = _pandas_sides(x, y)
    if window is None and span is None:
        raise ValueError("give one of window (points) or span (x units)")
    _check_choice(missing, "missing", MISSING)
    if not isinstance(stderr, (bool, np.bool_)):
        raise TypeError(f"stderr must be a bool, not {_arrays.type_name(stderr)}")
    if not isinstance(robust, (bool, np.bool_)):
        raise TypeError(f"robust must be a bool, not {_arrays.type_name(robust)}")
    robust = bool(robust)
    xs, origin = _arrays.abscissae(x, ordered=by is None)
    time_x = origin is not None
    ys = _arrays.ordinates(y, len(xs), missing)
    if missing == "error" and np.isnan(xs).any():
        raise ValueError(f"x[{int(np.argmax(np.isnan(xs)))}] is missing (missing=\"error\")")
    span_x = span if _is_auto(span) else _arrays.span_value(span, time_x)
    gap = _arrays.gap_value(max_gap, time_x)
    factor = _arrays.per_factor(per, deriv, time_x, x_unit)
    positions, starts = _series_of(by, xs, x)
    estimate, error = fit_arrays(xs, ys, window, span_x, order, deriv, edges, bool(stderr),
                                 threads, factor, gap, positions, starts, kernel=kernel,
                                 errors=errors, robust=robust)
    if stderr:
        return wrap(estimate), wrap(error)
    return wrap(estimate)


def choose_window(x, y=None, *, order=1, deriv=1, kernel="uniform", robust=False,
                  threads=None):
    """The window (an int, as ``window=`` and ``dydx -w`` take it) whose derivative
    estimate has the least mean squared error as estimated from the data alone.

    The choice is Ruppert's empirical-bias bandwidth selection (EBBS, JASA 1997): the
    series is fitted at pairs of windows, the bias read from how the estimate changes
    between them, the variance from their standard errors, until the window that minimises
    their sum settles; a few fits at about the chosen window. The same window as
    ``dydx -w auto`` chooses for the same points, on every thread count. Missing points
    (NaN) are left out; x as for derivative (one series, increasing).

    >>> import numpy as np, dydx
    >>> rng = np.random.default_rng(1)
    >>> x = np.linspace(0.0, 10.0, 2001)
    >>> w = dydx.choose_window(x, np.sin(x) + 0.1 * rng.standard_normal(x.size), order=2)
    >>> 50 < w < 400
    True
    """
    return _choose(x, y, "points", order, deriv, kernel, robust, threads)


def choose_windows(x, y=None, *, order=1, deriv=1, kernel="uniform", robust=False,
                   threads=None):
    """Each point's window (an int64 array as long as x, 0 at missing points): the window of
    choose_window, narrowed where the curve bends more than on the whole series and widened
    where it is straighter, within a factor 2, on windows a factor sqrt(2) apart.

    The local form of the same empirical bias: the series is fitted at the chosen window W
    and at 2 W, the squared change of the estimate less its noise averaged over 2 W
    neighbouring points, and beside its mean over the series it scales each point's window
    as the least mean squared error would. ``derivative(..., window="auto-local")`` fits each
    point at its own window. On series whose curvature changes (a narrow bump on a flat line,
    a chirp, a step beside a flat stretch) its error is about a fifth lower than the one
    window's (bench/auto_local.py).

    >>> import numpy as np, dydx
    >>> x = np.linspace(0.0, 1.0, 4001)
    >>> rng = np.random.default_rng(2)
    >>> y = np.exp(-((x - 0.5) / 0.01) ** 2) + 0.01 * rng.standard_normal(x.size)
    >>> w = dydx.choose_windows(x, y, order=2)
    >>> bool(w[2000] < dydx.choose_window(x, y, order=2) < w[500])
    True
    """
    xs, _, kept, x_kept, y_kept = _one_series(x, y, robust)
    halves = _core.choose_local(x_kept, y_kept, order, deriv, kernel, bool(robust), threads)
    out = np.zeros(xs.size, dtype=np.int64)
    out[kept] = 2 * halves + 1
    return out


def choose_span(x, y=None, *, order=1, deriv=1, kernel="uniform", robust=False,
                threads=None):
    """The span (in x's units: a numpy.timedelta64 for datetime64 x) chosen as
    choose_window chooses a window, for ``span=`` and ``dydx --span``."""
    return _choose(x, y, "span", order, deriv, kernel, robust, threads)


def _one_series(x, y, robust):
    """The series a choice reads: its abscissae, their time origin, which points have both
    values, and those points' x and y, contiguous."""
    x, y, _ = _pandas_sides(x, y)
    if not isinstance(robust, (bool, np.bool_)):
        raise TypeError(f"robust must be a bool, not {_arrays.type_name(robust)}")
    xs, origin = _arrays.abscissae(x, ordered=True)
    ys = _arrays.ordinates(y, len(xs), "skip")
    if ys.ndim != 1:
        raise ValueError(f"choose one series at a time: y has shape {ys.shape}")
    kept = ~(np.isnan(xs) | np.isnan(ys))
    return xs, origin, kept, np.ascontiguousarray(xs[kept]), np.ascontiguousarray(ys[kept])


def _choose(x, y, measure, order, deriv, kernel, robust, threads):
    _, origin, _, xs, ys = _one_series(x, y, robust)
    chosen = _core.choose(xs, ys, measure, order, deriv, kernel, bool(robust), threads)
    if measure == "points":
        return 2 * chosen + 1
    if origin is not None:
        return np.timedelta64(int(round(chosen)), "ns")
    return chosen


def _is_auto(value):
    return isinstance(value, str) and value == "auto"


def _is_chosen(value):
    """A window chosen from the whole series: "auto" or "auto-local"."""
    return isinstance(value, str) and value in ("auto", "auto-local")


def _key_column(x, y, by):
    """by as keys: a column name takes that column of the DataFrame given out of y."""
    if by is None or hasattr(by, "__len__") and not isinstance(by, (str, bytes, tuple)):
        return x, y, by
    frame_is_x = y is None and _pandas_kind(x) == "DataFrame"
    frame = x if frame_is_x else y
    if _pandas_kind(frame) != "DataFrame":
        raise TypeError(f"by is a column name ({by!r}) but no pandas DataFrame was given")
    if by not in frame.columns:
        raise ValueError(f"by: {by!r} is not a column of the DataFrame, whose columns are "
                         f"{list(frame.columns)}")
    keys = frame[by].to_numpy()
    rest = frame.drop(columns=[by])
    return (rest, None, keys) if frame_is_x else (x, rest, keys)


def _series_of(by, xs, shown):
    """The rows in series order and where each series starts (None, None: one series),
    x checked to increase within each key."""
    if by is None:
        return None, None
    keys, _ = _arrays.as_array(by, "by")
    if keys.ndim != 1 or len(keys) != len(xs):
        raise ValueError(f"by must be one key per row of x, got shape {keys.shape} for "
                         f"{len(xs)} rows")
    codes, names = _key_codes(keys)
    order = np.argsort(codes, kind="stable")
    left_out = int(np.searchsorted(codes[order], 0))
    positions = order[left_out:].astype(np.int64)
    sorted_codes = codes[positions]
    starts = np.flatnonzero(np.diff(sorted_codes)) + 1
    starts = np.concatenate([[0], starts]).astype(np.int64) if len(positions) else \
        np.zeros(0, dtype=np.int64)
    _arrays.check_keyed_abscissae(xs, np.asarray(shown) if not hasattr(shown, "iloc") else
                                  shown.to_numpy(), positions, sorted_codes, names)
    return positions, starts


def _key_codes(keys):
    """Each key's number in the order of first appearance (-1 for a missing key), and the
    keys by number."""
    try:
        import pandas
    except ImportError:
        pandas = None
    if pandas is not None:
        codes, names = pandas.factorize(keys, use_na_sentinel=True)
        return codes.astype(np.int64), np.asarray(names, dtype=object)
    present = np.array([k is not None and k == k for k in keys.tolist()])
    names, first, codes = np.unique(keys[present], return_index=True, return_inverse=True)
    rank = np.empty(len(names), dtype=np.int64)
    rank[np.argsort(first, kind="stable")] = np.arange(len(names))
    all_codes = np.full(len(keys), -1, dtype=np.int64)
    all_codes[present] = rank[codes]
    return all_codes, names[np.argsort(first, kind="stable")]


def fit_arrays(xs, ys, window, span, order, deriv, edges, stderr, threads, factor=1.0,
               max_gap=None, positions=None, starts=None, kernel="uniform", errors="classic",
               robust=False):
    """The core's estimates of ys (1-D or one series per column) at xs, already converted;
    the rows in `positions` order, each series from its `starts` (None: one series)."""
    rows = np.ascontiguousarray(ys[np.newaxis, :] if ys.ndim == 1 else ys.T)
    values, errors = _core.estimate(xs, rows, window, span, order, deriv, edges, stderr,
                                    threads, max_gap, positions, starts, kernel=kernel,
                                    error_kind=errors, robust=robust)
    if factor != 1.0:
        values *= factor
        if errors is not None:
            errors *= factor
    shape = ys.shape
    values = values.T.reshape(shape)
    errors = errors.T.reshape(shape) if errors is not None else None
    return values, errors


def _check_choice(value, name, choices):
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a str, one of {', '.join(choices)}, not "
                        f"{_arrays.type_name(value)}")
    if value not in choices:
        raise ValueError(f"{name} must be one of {', '.join(choices)}, got {value!r}")


def _pandas_sides(x, y):
    """x and y, and what turns a result back into the caller's kind: a Series or DataFrame
    on y's index (with its name or columns), or the array itself."""
    if y is None:
        if _pandas_kind(x) is None:
            raise TypeError(f"y is None: give y, or a pandas Series or DataFrame as x "
                            f"(x is {_arrays.type_name(x)})")
        x, y = x.index, x
    kind = _pandas_kind(y)
    if kind == "Series":
        index, name, series = y.index, y.name, type(y)
        return x, y, lambda v: series(v, index=index, name=name)
    if kind == "DataFrame":
        index, columns, frame = y.index, y.columns, type(y)
        for column, dtype in y.dtypes.items():
            if dtype.kind not in "fiuO" and not hasattr(dtype, "numpy_dtype"):
                raise TypeError(f"column {column!r} must hold real numbers, not {dtype}")
        values = _frame_values(y)
        return x, values, lambda v: frame(v, index=index, columns=columns)
    return x, y, lambda v: v


def _frame_values(frame):
    """A DataFrame's columns side by side as floats, nullable columns' <NA> as NaN."""
    columns = []
    for j, name in enumerate(frame.columns):
        try:
            columns.append(_arrays.real_values(*_arrays.as_array(frame.iloc[:, j], "y"), "y",
                                               allow_missing=True))
        except (TypeError, OverflowError) as error:
            raise type(error)(f"column {name!r} (y[:, {j}]): {error}") from None
    if not columns:
        return np.empty((len(frame), 0))
    return np.column_stack(columns)


def _pandas_kind(value):
    for cls in type(value).__mro__:
        if cls.__module__.startswith("pandas") and cls.__name__ in ("Series", "DataFrame"):
            return cls.__name__
    return None
