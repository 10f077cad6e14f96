"""dydx.derivative: the whole estimator family of the fit library on numpy arrays and pandas
objects; the arguments converted here, the fit settings checked by the library itself."""

import numpy as np

from . import _arrays, _core

MISSING = ("skip", "error")


def derivative(x, y=None, *, window=None, span=None, order=1, deriv=1, edges="none",
               missing="skip", stderr=False, per=None, threads=None, kernel="uniform",
               errors="classic", robust=False):
    """Derivatives (or smoothed values) of sampled data by least squares in moving windows.

    At each point x[i] a polynomial of degree `order` is fitted by least squares to the
    points of its window, centred on (x[i], y[i]) and scaled, and its `deriv`-th derivative
    at x[i] is the estimate. Large abscissae such as time stamps lose no accuracy. The
    results are the same bits as the dydx command line's for the same points and settings,
    on every machine and thread count.

    Parameters
    ----------
    x : array_like or pandas.Series or pandas.DataFrame
        One-dimensional real numbers or datetime64 (read as seconds), increasing (equal
        values allowed). A pandas Series or DataFrame with `y` None: its index is x and its
        values are y.
    y : array_like, optional
        One series as long as x, or a two-dimensional array with one series per column.
        NaN, pandas ``<NA>`` and masked values of a masked array are missing.
    window : int, optional
        Windows of 2 * (window // 2) + 1 consecutive points (as ``dydx -w``).
    span : float or numpy.timedelta64 or pandas.Timedelta, optional
        Windows of every point within span / 2 of the centre, in x's units (a time
        difference, or seconds, when x is datetime64). Give exactly one of window or span.
    order : int, default 1
        The degree of the polynomial, 0 to 10.
    deriv : int, default 1
        The derivative estimated, 0 (the smoothed value) to `order`.
    edges : {"none", "interp", "shrink"}, default "none"
        Where a whole window does not fit: no estimate (NaN); the first or last whole
        window's polynomial evaluated at the point's own x; or the window clipped to the
        data.
    missing : {"skip", "error"}, default "skip"
        Missing values of y are left out of the windows (and get NaN), or raise ValueError.
    stderr : bool, default False
        Also return the standard error of each estimate.
    per : {"s", "min", "h", "d"}, optional
        For datetime64 x, the time unit of the result (default per second).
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
        rule, x not increasing or not finite (with its index), a missing value with
        missing="error", unequal lengths.
    TypeError
        A bad type: strings, None, a generator, booleans, complex numbers.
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
    x, y, wrap = _pandas_sides(x, y)
    if window is None and span is None:
        raise ValueError("give one of window (points) or span (x units)")
    _check_choice(missing, "missing", MISSING)
    if not isinstance(stderr, (bool, np.bool_)):
        raise TypeError(f"stderr must be a bool, not {_arrays.type_name(stderr)}")
    if not isinstance(robust, (bool, np.bool_)):
        raise TypeError(f"robust must be a bool, not {_arrays.type_name(robust)}")
    robust = bool(robust)
    xs, origin = _arrays.abscissae(x)
    ys = _arrays.ordinates(y, len(xs), missing)
    span_x = _arrays.span_value(span, origin is not None)
    factor = _arrays.per_factor(per, deriv, origin is not None)
    estimate, error = fit_arrays(xs, ys, window, span_x, order, deriv, edges, bool(stderr),
                                 threads, factor, kernel=kernel, errors=errors, robust=robust)
    if stderr:
        return wrap(estimate), wrap(error)
    return wrap(estimate)


def fit_arrays(xs, ys, window, span, order, deriv, edges, stderr, threads, factor=1.0,
               kernel="uniform", errors="classic", robust=False):
    """The core's estimates of ys (1-D or one series per column) at xs, already converted."""
    rows = np.ascontiguousarray(ys[np.newaxis, :] if ys.ndim == 1 else ys.T)
    values, errors = _core.estimate(xs, rows, window, span, order, deriv, edges, stderr,
                                    threads, kernel=kernel, error_kind=errors, robust=robust)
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
