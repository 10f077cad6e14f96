// dydx._core, the compiled part of the package `dydx`: the fit library for numpy arrays.
#include <pybind11/pybind11.h>

#include "choose_call.h"
#include "estimate_call.h"
#include "slopes_call.h"

namespace py = pybind11;

namespace {

// Registers the extension module and binds its four functions to their C++ implementations with
// named arguments. Each docstring carries its own signature line in place of the one pybind11
// would generate. A py::value_error thrown inside a bound function reaches Python as ValueError.
constexpr const char* module_doc =
    "The fit library of dydx for numpy arrays; the package dydx is its public face.";

// CPython parses the name, the parentheses and the "--" line into __text_signature__, which
// inspect.signature reads; in another layout the first line would be plain docstring text.
constexpr const char* slopes_doc =
    "slopes(x, y, window, edges, threads)\n--\n\n"
    "The slopes of each full window; dydx.slopes is its public face.";

} // namespace

PYBIND11_MODULE(_core, module) {
    // Its destructor restores the earlier settings, so it has to live until the last def.
    py::options options;
    options.disable_function_signatures(); // the docstring's own first line is the signature
    module.doc() = module_doc;
    module.attr("__version__") = DYDX_VERSION;
    module.def("slopes", &dydx_python::slopes, py::arg("x"), py::arg("y"), py::arg("window"),
               py::arg("edges"), py::arg("threads"), slopes_doc);
    // pybind11 matches each py::arg to a C++ parameter by position, so this order must follow
    // estimate's. With max_gap and positions left at None, each row is fitted as one series
    // without cuts.
    module.def("estimate", &dydx_python::estimate, py::arg("x"), py::arg("ys"), py::arg("window"),
               py::arg("span"), py::arg("order"), py::arg("deriv"), py::arg("edges"),
               py::arg("errors"), py::arg("threads"), py::arg("max_gap") = py::none(),
               py::arg("positions") = py::none(), py::arg("starts") = py::none(), py::kw_only(),
               py::arg("kernel") = "uniform", py::arg("error_kind") = "classic",
               py::arg("robust") = false,
               "estimate(x, ys, window, span, order, deriv, edges, errors, threads, max_gap, "
               "positions, starts, *, kernel='uniform', error_kind='classic', robust=False)\n--\n\n"
               "The fit of each row of ys; dydx.derivative is its public face.");
    module.def("choose", &dydx_python::choose, py::arg("x"), py::arg("y"), py::arg("measure"),
               py::arg("order"), py::arg("deriv"), py::arg("kernel"), py::arg("robust"),
               py::arg("threads"),
               "choose(x, y, measure, order, deriv, kernel, robust, threads)\n--\n\n"
               "The window chosen from one series; dydx.choose_window is its public face.");
    // Takes no measure, unlike choose, as its result is always half widths in points. No argument
    // has a default, so leaving one out raises TypeError.
    module.def("choose_local", &dydx_python::choose_local, py::arg("x"), py::arg("y"),
               py::arg("order"), py::arg("deriv"), py::arg("kernel"), py::arg("robust"),
               py::arg("threads"),
               "choose_local(x, y, order, deriv, kernel, robust, threads)\n--\n\n"
               "Each point's half width chosen from one series; dydx.choose_windows is its "
               "public face.");
}
