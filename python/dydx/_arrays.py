"""The caller's x and y as the float64 arrays the compiled core reads: real numbers or
datetime64 for x, missing values (NaN, pandas <NA>, masked entries) as NaN in y, and every
refusal worded with the argument, its index and what was given."""

import math
import numbers
import operator

import numpy as np

# Seconds in each unit a result may be given per, for datetime x.
PER_SECONDS = {"s": 1, "min": 60, "h": 3600, "d": 86400}
TICKS_PER_SECOND = {"ms": 1e3, "us": 1e6, "ns": 1e9, "ps": 1e12, "fs": 1e15, "as": 1e18}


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
    """A pandas array or Series: nullable dtypes with <NA> as NaN, datetimes as datetime64."""
    dtype = getattr(data, "dtype", None)
    kind = getattr(dtype, "kind", "O")
    if kind in "fiub" and not isinstance(dtype, np.dtype):
        # Nullable Float64/Int64/boolean: <NA> becomes NaN (booleans stay refused below).
        if kind == "b":
            return data.to_numpy(dtype=object)
        return data.to_numpy(dtype=np.float64, na_value=np.nan)
    if kind == "M" and not isinstance(dtype, np.dtype):
        # Time zone aware: the instants in UTC.
        return data.tz_convert(None).to_numpy() if hasattr(data, "tz_convert") else \
            data.dt.tz_convert(None).to_numpy()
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


def abscissae(data):
    """x as float64 seconds-or-units, and for datetime x the first instant (the origin the
    seconds count from, so that they keep their precision) or None."""
    array, mask = as_array(data, "x")
    if array.ndim != 1:
        raise ValueError(f"x must be one-dimensional, got {array.ndim} dimensions")
    if array.dtype.kind == "M":
        return time_seconds(array, mask, None)
    values = real_values(array, mask, "x", allow_missing=False)
    check_abscissae(values, values)
    return values, None


def time_seconds(array, mask, origin):
    """datetime64 x as float64 seconds from `origin` (its first value when None), NaT refused."""
    if mask is not None and mask.any():
        raise ValueError(f"x[{int(np.argmax(mask))}] is masked")
    unit, count = np.datetime_data(array.dtype)
    ticks = array.view(np.int64)
    missing = np.isnat(array)
    if missing.any():
        raise ValueError(f"x[{int(np.argmax(missing))}] is NaT")
    if origin is None:
        origin = array[0] if len(array) else np.datetime64(0, unit)
    offsets = ticks - np.datetime64(origin, (unit, count)).astype(np.int64)
    if unit in TICKS_PER_SECOND:
        # One rounding: the exact tick count divided by the ticks in a second.
        values = offsets * count / TICKS_PER_SECOND[unit] if count != 1 else \
            offsets / TICKS_PER_SECOND[unit]
    else:
        values = offsets * float(np.timedelta64(count, unit) / np.timedelta64(1, "s"))
    check_abscissae(values, array)
    return values, np.datetime64(origin, (unit, count))


def check_abscissae(values, shown, offset=0):
    """Finite and non-decreasing, else ValueError naming the first index that is not."""
    finite = np.isfinite(values)
    if not finite.all():
        i = int(np.argmin(finite))
        raise ValueError(f"x[{i + offset}] is not a finite number: {shown[i]!r}")
    back = np.flatnonzero(values[1:] < values[:-1])
    if len(back):
        i = int(back[0]) + 1
        raise ValueError(f"x must be increasing: x[{i + offset}] = {shown[i]!r} is below "
                         f"x[{i - 1 + offset}] = {shown[i - 1]!r}")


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


def span_value(span, time_x):
    """span as a float in x's units: seconds for datetime x, from a numpy or pandas time
    difference (or a plain number, read as seconds)."""
    if span is None:
        return None
    if isinstance(span, np.timedelta64) or type_name(span) in ("Timedelta", "timedelta"):
        if not time_x:
            raise TypeError(f"span is a time difference ({span!r}) but x is not datetime64")
        return np.timedelta64(span) / np.timedelta64(1, "s") if not hasattr(
            span, "total_seconds") else span.total_seconds()
    if isinstance(span, (bool, np.bool_)) or not isinstance(span, numbers.Real):
        raise TypeError(f"span must be a real number or a time difference, not "
                        f"{type_name(span)}")
    try:
        return float(span)
    except OverflowError:
        raise OverflowError(f"span is beyond the range of a double: {span!r}") from None


def per_factor(per, deriv, time_x):
    """What a result per second is multiplied by to be per `per` (its deriv-th power)."""
    if per is None:
        return 1.0
    if not isinstance(per, str):
        raise TypeError(f"per must be a str, one of {', '.join(PER_SECONDS)}, not "
                        f"{type_name(per)}")
    if per not in PER_SECONDS:
        raise ValueError(f"per must be one of {', '.join(PER_SECONDS)}, got {per!r}")
    if not time_x:
        raise ValueError("per is for datetime64 x only")
    try:
        power = operator.index(deriv)
    except TypeError:
        return 1.0  # the fit's own check refuses it
    return float(PER_SECONDS[per]) ** power
