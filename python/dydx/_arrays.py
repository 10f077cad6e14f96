"""The caller's x and y as the float64 arrays the compiled core reads: real numbers or
datetime64 for x (a missing x NaN), missing values (NaN, pandas <NA>, masked entries) as NaN
in y, and every refusal worded with the argument, its index and what was given.

Time x reaches the fit as exact integer nanoseconds from the earliest instant (float64 holds
them exactly below 2^53 ns, 104 days), so that a span or a gap compares exact differences;
the estimates are scaled per second (or per `per`) by one multiplication afterwards."""

import math
import numbers
import operator

import numpy as np

# Seconds in each unit a result may be given per (datetime x) or x may count (x_unit).
PER_SECONDS = {"s": 1, "min": 60, "h": 3600, "d": 86400}
NS_PER_SECOND = 10 ** 9
# Integers beyond this lose their last bits as float64: such x are measured from their least.
EXACT_INTEGERS = 2 ** 53


def type_name(value):
    return type(value).__name__


def _is_missing(item):
    """pandas' <NA> (or NaT among objects), without importing pandas for it."""
    return type_name(item) in ("NAType", "NaTType")


def _object_floats(values, name, allow_missing):
    """Python objects one at a time through float's protocol: numbers and what defines
    __float__ or __index__; not None, texts or bools. A value beyond the double range is
    OverflowError."""
    out = np.empty(values.shape, dtype=np.float64)
    flat = out.reshape(-1)
    for i, item in enumerate(values.reshape(-1).tolist()):
        where = _index_text(name, np.unravel_index(i, values.shape))
        if allow_missing and _is_missing(item):
            flat[i] = math.nan
            continue
        if isinstance(item, (bool, np.bool_, str, bytes)) or item is None:
            raise TypeError(f"{where} is not a real number: {item!r}")
        try:
            value = float(item)
        except OverflowError:
            raise OverflowError(f"{where} is beyond the range of a double: {item!r}") from None
        except (TypeError, ValueError):
            raise TypeError(f"{where} is not a real number: {item!r}") from None
        if math.isinf(value) and item != value:
            raise OverflowError(f"{where} is beyond the range of a double: {item!r}")
        flat[i] = value
    return out


def _index_text(name, index):
    index = tuple(int(i) for i in index)
    return f"{name}[{index[0]}]" if len(index) == 1 else f"{name}[{', '.join(map(str, index))}]"


def as_array(data, name):
    """numpy's array of `data`, refusing what is no array of values (None, a generator, a
    text, a mapping) with TypeError, and the mask of a masked array beside it."""
    if data is None or isinstance(data, (str, bytes, dict)) or not hasattr(data, "__len__") \
            and not hasattr(data, "__array__"):
        raise TypeError(f"{name} must be an array-like of real numbers, not {type_name(data)}")
    mask = None
    if isinstance(data, np.ma.MaskedArray):
        mask = np.ma.getmaskarray(data)
        data = np.ma.getdata(data)
    if hasattr(data, "to_numpy") and not isinstance(data, np.ndarray):
        data = _pandas_values(data)
    array = np.asarray(data)
    return array, mask


def _pandas_values(data):
    """A pandas array or Series: nullable dtypes with <NA> as NaN, datetimes as datetime64,
    periods as their start times."""
    dtype = getattr(data, "dtype", None)
    kind = getattr(dtype, "kind", "O")
    if type_name(dtype) == "PeriodDtype":
        starts = data.dt.to_timestamp(how="start") if hasattr(data, "dt") else \
            data.to_timestamp(how="start")
        return starts.to_numpy()
    if kind in "fiub" and not isinstance(dtype, np.dtype):
        # Nullable Float64/Int64/boolean: <NA> becomes NaN (booleans stay refused below).
        if kind == "b":
            return data.to_numpy(dtype=object)
        return data.to_numpy(dtype=np.float64, na_value=np.nan)
    if kind == "M" and not isinstance(dtype, np.dtype):
        # Time zone aware: the instants in UTC (a Series' own tz_convert is its index's).
        return data.dt.tz_convert(None).to_numpy() if hasattr(data, "dt") else \
            data.tz_convert(None).to_numpy()
    return data.to_numpy()


def real_values(array, mask, name, allow_missing):
    """The values as float64: reals as they are, objects one by one; missing ones NaN."""
    kind = array.dtype.kind
    if kind in "fiu":
        values = array.astype(np.float64, copy=False)
    elif kind == "O":
        values = _object_floats(array, name, allow_missing)
    else:
        raise TypeError(f"{name} must hold real numbers, not {array.dtype}")
    if mask is not None and mask.any():
        if not allow_missing:
            raise ValueError(f"{_index_text(name, np.argwhere(mask)[0])} is masked")
        values = np.where(mask, np.nan, values)
    return values


def abscissae(data, ordered=True):
    """x as float64 (NaN where missing: NaN or NaT), and for datetime x the origin of its
    nanoseconds (the earliest instant) or None. Integers beyond 2^53 are measured from the
    least of them, exactly, before they become float64. Checked to be non-decreasing unless
    not `ordered` (keys, checked each alone)."""
    array, mask = as_array(data, "x")
    if array.ndim != 1:
        raise ValueError(f"x must be one-dimensional, got {array.ndim} dimensions")
    if array.dtype.kind == "M":
        return time_seconds(array, mask, None, ordered)
    if array.dtype.kind in "iu" and array.dtype.itemsize == 8 and len(array) and mask is None:
        values = _centred_integers(array.astype(array.dtype.newbyteorder("="), copy=False))
    else:
        values = real_values(array, mask, "x", allow_missing=True)
    check_abscissae(values, array, ordered=ordered)
    return values, None


def _centred_integers(array):
    """64-bit integers as float64; beyond 2^53, their exact distances from the least."""
    low, high = int(array.min()), int(array.max())
    if max(-low, high) <= EXACT_INTEGERS:
        return array.astype(np.float64)
    # Distances of up to 2^64 - 1, exact in uint64 (numpy's subtraction wraps).
    return (array.view(np.uint64) - np.uint64(low % 2 ** 64)).astype(np.float64)


def time_seconds(array, mask, origin, ordered=True):
    """datetime64 x as float64 nanoseconds from `origin` (the earliest instant when None),
    exact while below 2^53; NaT is missing (NaN). Big-endian, [M] and [Y] read as the instants
    they denote. Returns the values and the origin."""
    if mask is not None and mask.any():
        raise ValueError(f"x[{int(np.argmax(mask))}] is masked")
    if not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    unit, count = np.datetime_data(array.dtype)
    if unit in ("Y", "M"):
        # Years and months are no fixed number of seconds: their first days.
        array = array.astype("datetime64[D]")
        unit, count = "D", 1
    ticks = array.view(np.int64)
    missing = np.isnat(array)
    if origin is None:
        present = ticks[~missing] if missing.any() else ticks
        origin = np.datetime64(int(present.min()) if len(present) else 0, (unit, count))
    start = np.datetime64(origin, (unit, count)).astype(np.int64)
    # Exact distances in uint64 on either side of the origin, then float64.
    above = ticks >= start
    unsigned = ticks.view(np.uint64)
    base = np.uint64(int(start) % 2 ** 64)
    offsets = np.where(above, (unsigned - base).astype(np.float64),
                       -(base - unsigned).astype(np.float64))
    tick, ns = np.timedelta64(count, unit), np.timedelta64(1, "ns")
    # Whole nanoseconds per tick, or (ps, fs, as) whole ticks per nanosecond: one rounding.
    values = offsets * float(tick // ns) if tick >= ns else offsets / float(ns // tick)
    values[missing] = np.nan
    check_abscissae(values, array, ordered=ordered)
    return values, np.datetime64(origin, (unit, count))


def check_abscissae(values, shown, offset=0, ordered=True):
    """Finite where not missing (NaN) and (when `ordered`) non-decreasing over the present
    ones, else ValueError naming the first index that is not."""
    if len(values) and np.isfinite(values.min()) and np.isfinite(values.max()):
        # No NaN or infinity, which either extreme would show: one pass of comparisons (the
        # passes below cost three times as much, and the fit's threads wait for them).
        if not ordered or not (values[1:] < values[:-1]).any():
            return
    infinite = np.isinf(values)
    if infinite.any():
        i = int(np.argmax(infinite))
        raise ValueError(f"x[{i + offset}] is not a finite number: {shown[i]!r}")
    if not ordered:
        return
    missing = np.isnan(values)
    kept = np.flatnonzero(~missing) if missing.any() else None
    present = values[kept] if kept is not None else values
    back = np.flatnonzero(present[1:] < present[:-1])
    if len(back):
        i, before = int(back[0]) + 1, int(back[0])
        if kept is not None:
            i, before = int(kept[i]), int(kept[before])
        raise ValueError(f"x must be increasing: x[{i + offset}] = {shown[i]!r} is below "
                         f"x[{before + offset}] = {shown[before]!r}")


def check_keyed_abscissae(values, shown, positions, codes, keys):
    """x non-decreasing within each key: `positions` the rows in key order, `codes` their
    keys' numbers (in that order)."""
    present = ~np.isnan(values[positions])
    rows, codes = positions[present], codes[present]
    x = values[rows]
    back = np.flatnonzero((x[1:] < x[:-1]) & (codes[1:] == codes[:-1]))
    if len(back):
        i, before = int(rows[back[0] + 1]), int(rows[back[0]])
        raise ValueError(f"x must be increasing within each key: x[{i}] = {shown[i]!r} is "
                         f"below x[{before}] = {shown[before]!r} (key {keys[codes[back[0]]]!r})")


def ordinates(data, length, missing):
    """y as a float64 array of shape (len(x),) or (len(x), k), missing values NaN; with
    missing "error" the first missing one is a ValueError."""
    array, mask = as_array(data, "y")
    if array.ndim not in (1, 2):
        raise ValueError(f"y must be one- or two-dimensional, got {array.ndim} dimensions")
    if array.shape[0] != length:
        raise ValueError(f"y must have as many rows as x has values, got {array.shape[0]} "
                         f"and {length}")
    values = real_values(array, mask, "y", allow_missing=True)
    if missing == "error":
        gaps = np.isnan(values)
        if gaps.any():
            raise ValueError(f"{_index_text('y', np.argwhere(gaps)[0])} is missing "
                             "(missing=\"error\")")
    return values


def _duration_ns(value, name):
    """A numpy, pandas or datetime time difference as nanoseconds, exact (a pandas Timedelta
    counts whole nanoseconds; total_seconds() would round to microseconds)."""
    if type_name(value) == "Timedelta" and hasattr(value, "value"):
        return float(value.value) if value == value else math.nan
    if isinstance(value, np.timedelta64):
        if np.isnat(value):
            return math.nan
        unit, _ = np.datetime_data(value.dtype)
        if unit in ("Y", "M"):
            raise ValueError(f"{name} in months or years is no fixed time: {value!r}")
        return float(value / np.timedelta64(1, "ns"))
    # datetime.timedelta: days, seconds and microseconds, all whole.
    return float((value.days * 86400 + value.seconds) * NS_PER_SECOND +
                 value.microseconds * 1000)


def span_value(span, time_x, name="span"):
    """span (or max_gap) as a float in the fit's units of x: nanoseconds for datetime x, from
    a numpy, pandas or datetime time difference or a plain number read as seconds."""
    if span is None:
        return None
    if isinstance(span, np.timedelta64) or type_name(span) in ("Timedelta", "timedelta"):
        if not time_x:
            raise TypeError(f"{name} is a time difference ({span!r}) but x is not datetime64")
        return _duration_ns(span, name)
    if isinstance(span, (bool, np.bool_)) or not isinstance(span, numbers.Real):
        raise TypeError(f"{name} must be a real number or a time difference, not "
                        f"{type_name(span)}")
    try:
        value = float(span)
    except OverflowError:
        raise OverflowError(f"{name} is beyond the range of a double: {span!r}") from None
    return value * NS_PER_SECOND if time_x else value


def gap_value(max_gap, time_x):
    """max_gap in the fit's units of x, checked: a positive number or time difference."""
    gap = span_value(max_gap, time_x, "max_gap")
    if gap is not None and not gap > 0:
        raise ValueError(f"max_gap must be a positive number or time difference, got "
                         f"{max_gap!r}")
    return gap


def _unit(value, name):
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a str, one of {', '.join(PER_SECONDS)}, not "
                        f"{type_name(value)}")
    if value not in PER_SECONDS:
        raise ValueError(f"{name} must be one of {', '.join(PER_SECONDS)}, got {value!r}")
    return PER_SECONDS[value]


def per_factor(per, deriv, time_x, x_unit=None):
    """What the fit's estimates are multiplied by to be per `per` (its deriv-th power): for
    datetime x from per nanosecond; for other x from per x_unit (x_unit needed with per)."""
    per_seconds = None if per is None else _unit(per, "per")
    if x_unit is not None:
        unit_seconds = _unit(x_unit, "x_unit")
        if time_x:
            raise ValueError("x_unit is for x that are not datetime64 (those count seconds)")
    try:
        power = operator.index(deriv)
    except TypeError:
        return 1.0  # the fit's own check refuses it
    if time_x:
        return float(NS_PER_SECOND * (per_seconds or 1)) ** power
    if per_seconds is None:
        return 1.0
    if x_unit is None:
        raise ValueError("per needs datetime64 x, or x_unit to say what x counts (s, min, "
                         "h, d)")
    return (per_seconds / unit_seconds) ** power
