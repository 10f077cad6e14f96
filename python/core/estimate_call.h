// dydx._core.estimate: the fit library's whole estimator family for the package's derivative().
#pragma once

#include <pybind11/numpy.h>

#include "fit/fit_request.h"

namespace dydx_python {

// The estimates of each row of `ys` (a C-contiguous float64 array of k rows of len(x) values)
// at every x, NaN where there is none. A point whose x or y is NaN is missing: left out of
// that row's windows and given NaN itself. The rows' points form series: `positions` None,
// one series of every point in turn; else an int64 array of row positions and `starts`
// (int64, ascending from 0) where each series begins in it, the positions not in it given NaN. x is
// float64, finite where not NaN, and non-decreasing along each series (the caller checks).
// `max_gap` None, or a float: a row's series is cut where two consecutive points it keeps
// differ in x by more than max_gap, each piece fitted alone. The fit is asked for through the
// fit library's request: `window` (a window of 2 * (window // 2) + 1 points) or `span` (None
// or a float), `order`, `deriv`, `edges` (a name), `errors`; its faults raise ValueError with
// the library's own text. `threads` None: the processors this process may use; at most 64
// either way, as the command line. The GIL is released while fitting, in blocks of centres
// with a check for Ctrl-C between them. Returns (estimates, errors), errors None unless asked
// for, each shaped as ys. `kernel` and `error_kind` are names of the fit's tables, `robust`
// a bool.
pybind11::tuple estimate(pybind11::handle x, pybind11::handle ys, pybind11::handle window,
                         pybind11::handle span, pybind11::handle order, pybind11::handle deriv,
                         pybind11::handle edges, pybind11::handle errors, pybind11::handle threads,
                         pybind11::handle max_gap, pybind11::handle positions,
                         pybind11::handle starts, pybind11::handle kernel,
                         pybind11::handle error_kind, pybind11::handle robust);

// The weighting keywords of estimate, as the caller gave them.
struct weighting {
    pybind11::handle kernel, error_kind, robust;
};

// The request of the arguments, checked by the fit library (ValueError with its text); a
// window or span "auto" is checked as the smallest window of points, or a span of 1.
fit::fit_request request_of(pybind11::handle window, pybind11::handle span, pybind11::handle order,
                            pybind11::handle deriv, pybind11::handle edges, pybind11::handle errors,
                            const weighting& weights);

} // namespace dydx_python
