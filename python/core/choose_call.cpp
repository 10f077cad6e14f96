// dydx._core.choose: the request of the arguments, checked as estimate checks them, and the
// fit library's choice on one series with the GIL released.
#include "choose_call.h"

#include <cstddef>
#include <string>

#include "estimate_call.h"
#include "fit/window_choice.h"
#include "fit/window_choice_local.h"
#include "float_input.h"
#include "thread_count.h"

namespace py = pybind11;

namespace dydx_python {

// Turns Python arguments into a checked fit request, has the fit library pick a window from one
// series, and hands back a Python result. Both functions take the same path: arguments are checked
// and arrays cast with the GIL held, then the choice runs without it.
py::object choose(py::handle x, py::handle y, py::handle measure, py::handle order,
                  py::handle deriv, py::handle kernel, py::handle robust, py::handle threads) {
    const bool points = measure.cast<std::string>() == "points";
    const fit::fit_request request =
        request_of(points ? py::object(py::str("auto")) : py::object(py::none()),
                   points ? py::object(py::none()) : py::object(py::str("auto")), order, deriv,
                   py::str("none"), py::bool_(false), {kernel, py::str("classic"), robust});
    const unsigned workers = thread_count(threads);
    const auto xs = py::cast<FloatVector>(x);
    const auto ys = py::cast<FloatVector>(y);
    if (ys.size() != xs.size()) throw py::value_error("x and y must be as long");
    fit::window_choice choice;
    {
        // xs and ys outlive this block, which keeps their buffers alive while other Python threads
        // run; its end takes the GIL back before the result becomes a Python object.
        py::gil_scoped_release unlocked;
        const auto n = static_cast<std::size_t>(xs.size());
        choice = fit::choose_window(
            request, points ? fit::window_measure::points : fit::window_measure::span,
            {xs.data(), n}, {ys.data(), n}, workers);
    }
    if (points) return py::int_(*choice.half_width);
    return py::float_(*choice.span);
}

py::array_t<std::int64_t> choose_local(py::handle x, py::handle y, py::handle order,
                                       py::handle deriv, py::handle kernel, py::handle robust,
                                       py::handle threads) {
    const fit::fit_request request =
        request_of(py::str("auto-local"), py::none(), order, deriv, py::str("none"),
                   py::bool_(false), {kernel, py::str("classic"), robust});
    const unsigned workers = thread_count(threads);
    const auto xs = py::cast<FloatVector>(x);
    const auto ys = py::cast<FloatVector>(y);
    if (ys.size() != xs.size()) throw py::value_error("x and y must be as long");
    const auto n = static_cast<std::size_t>(xs.size());
    // Made before the GIL is released, since creating a numpy array needs it; the loop below only
    // writes through a raw pointer.
    py::array_t<std::int64_t> out(static_cast<py::ssize_t>(n));
    {
        py::gil_scoped_release unlocked;
        const fit::local_windows windows =
            fit::choose_local_windows(request, {xs.data(), n}, {ys.data(), n}, workers);
        std::int64_t* half = out.mutable_data();
        // A rung is an index into the table of widths, not a width: with widths {3, 5, 9}, rung 2
        // gives 9.
        for (std::size_t i = 0; i < n; ++i)
            half[i] = windows.rung_widths[windows.rung[i]];
    }
    return out;
}

} // namespace dydx_python
