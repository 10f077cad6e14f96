// dydx._core, the compiled part of the package `dydx`: the fit library for numpy arrays.
#include <pybind11/pybind11.h>

#include "estimate_call.h"
#include "slopes_call.h"

namespace py = pybind11;

namespace {

constexpr const char* module_doc =
    "The fit library of dydx for numpy arrays; the package dydx is its public face.";

constexpr const char* slopes_doc =
    R"(slopes(x, y, window=2, *, edges='none', threads=None)
--

The least-squares slope of each window of 2 * (window // 2) + 1 consecutive points
(x[i], y[i]), fitted about the window's centre point.

x, y     one-dimensional array-likes of real numbers, of equal length; read as contiguous
         float64 (no copy when they already are). NaN and infinities flow into the slopes
         of the windows that hold them; a window whose x are all equal gives NaN.
window   the window size, at least 2 (2 and 3 both give windows of 3 points).
edges    "none": the slopes of the full windows, one per centre x[h:len(x) - h] with
         h = window // 2 (len(x) - 2 * h of them); "interp": as many slopes as x, the first
         and last h points given the slope of the first and last full window. Either way
         an empty array when there is no full window.
threads  the most threads to fit on; None: the processors this process may use; at most
         64 either way, as the command line. The result does not depend on it. The GIL is released during the fit.

Raises ValueError for a window below 2, x and y of unequal length, an input that is not
one-dimensional, an unknown edges or threads below 1; TypeError for values that are not
real numbers or arguments of the wrong type.

Example:

>>> import numpy as np, dydx
>>> x = np.arange(5.0)
>>> dydx.slopes(x, x**2)
array([2., 4., 6.])
>>> dydx.slopes(x, x**2, edges="interp")
array([2., 2., 4., 6., 6.])
)";

} // namespace

PYBIND11_MODULE(_core, module) {
    py::options options;
    options.disable_function_signatures(); // the docstring's own first line is the signature
    module.doc() = module_doc;
    module.attr("__version__") = DYDX_VERSION;
    module.def("slopes", &dydx_python::slopes, py::arg("x"), py::arg("y"), py::arg("window") = 2,
               py::kw_only(), py::arg("edges") = "none", py::arg("threads") = py::none(),
               slopes_doc);
    module.def("estimate", &dydx_python::estimate, py::arg("x"), py::arg("ys"), py::arg("window"),
               py::arg("span"), py::arg("order"), py::arg("deriv"), py::arg("edges"),
               py::arg("errors"), py::arg("threads"), py::kw_only(), py::arg("kernel") = "uniform",
               py::arg("error_kind") = "classic", py::arg("robust") = false,
               "estimate(x, ys, window, span, order, deriv, edges, errors, threads, *, "
               "kernel='uniform', error_kind='classic', robust=False)\n--\n\n"
               "The fit of each row of ys; dydx.derivative is its public face.");
}
