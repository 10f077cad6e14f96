// dydx.slopes: the checks of its arguments, then the fit library on the caller's arrays.
#pragma once

#include <pybind11/numpy.h>

namespace dydx_python {

// The slopes of the windows of `window` points (2 * (window / 2) + 1 of them) through the points
// (x[i], y[i]): the full windows only (edges "none"), or as many as x with the first and last
// half-width points given the slope of the first and last full window (edges "interp"); empty
// when there is no full window. `threads` None: the processors this process may use.
pybind11::array_t<double> slopes(pybind11::handle x, pybind11::handle y, pybind11::handle window,
                                 pybind11::handle edges, pybind11::handle threads);

} // namespace dydx_python
