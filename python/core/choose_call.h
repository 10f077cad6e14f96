// dydx._core.choose: the fit library's window chosen from the data, for choose_window,
// choose_span and window="auto".
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace dydx_python {

// The window chosen for the series (x, y) (float64, no NaN, x non-decreasing: the caller
// drops missing points and checks the order) for the fit of `order`, `deriv`, `kernel` (a
// name) and `robust`: `measure` "points" returns the half width (an int, as the request's),
// "span" the span in x's units (a float). The GIL is released while choosing.
pybind11::object choose(pybind11::handle x, pybind11::handle y, pybind11::handle measure,
                        pybind11::handle order, pybind11::handle deriv, pybind11::handle kernel,
                        pybind11::handle robust, pybind11::handle threads);

// Each point's half width as fit::choose_local_windows chooses it (x, y as for choose).
pybind11::array_t<std::int64_t> choose_local(pybind11::handle x, pybind11::handle y,
                                             pybind11::handle order, pybind11::handle deriv,
                                             pybind11::handle kernel, pybind11::handle robust,
                                             pybind11::handle threads);

} // namespace dydx_python
