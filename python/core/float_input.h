// The array-likes a Python caller passes, as the contiguous float64 vectors the fit reads.
#pragma once

#include <cstdint>

#include <pybind11/numpy.h>

namespace dydx_python {

using FloatVector = pybind11::array_t<double, pybind11::array::c_style>;

// `data` (an ndarray, a list, anything numpy.asarray takes) as a one-dimensional contiguous
// float64 array: the same array, no copy, when it already is one. ValueError when it is not
// one-dimensional; TypeError when its values are not real numbers. `name` names it in messages.
FloatVector float_vector(pybind11::handle data, const char* name);

// An integer argument (anything with __index__ but a bool): TypeError otherwise. Values beyond the
// range of int64 are clamped to it, which no caller can tell from the range's ends.
std::int64_t whole_number(pybind11::handle value, const char* name);

} // namespace dydx_python
