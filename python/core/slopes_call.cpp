// dydx.slopes: every argument checked with the GIL held, then the fit with it released, in
// blocks of windows with a check for Ctrl-C between them, written straight into the result
// array (its edges filled in place), so no memory beyond the result.
#include "slopes_call.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "blocks.h"
#include "fit/finite_slopes.h"
#include "fit/slope_fit.h"
#include "float_input.h"
#include "thread_count.h"

namespace py = pybind11;

namespace dydx_python {

namespace {

// Turns two array-likes into the slopes of their windows. The arguments become contiguous vectors,
// a half width, an edge kind and a thread count, and any of these steps may raise, so they all
// come before the result is allocated. The fit then writes into a slice of the result through raw
// pointers, without touching Python objects while the GIL is released. For "interp" that slice
// starts half a window in, and the points on either side are copied from its ends.
enum class Edges { none, interp };

struct EdgesName {
    const char* name;
    Edges edges;
};

constexpr std::array<EdgesName, 2> edges_names{{{"none", Edges::none}, {"interp", Edges::interp}}};

Edges edges_kind(py::handle edges) {
    if (!py::isinstance<py::str>(edges))
        throw py::type_error("edges must be a str, \"none\" or \"interp\"");
    const auto text = edges.cast<std::string>();
    for (const auto& entry : edges_names)
        if (text == entry.name) return entry.edges;
    throw py::value_error("edges must be \"none\" or \"interp\", got \"" + text + "\"");
}

std::int64_t half_width(py::handle window) {
    const std::int64_t points = whole_number(window, "window");
    if (points < 2)
        throw py::value_error("window must be at least 2 points, got " +
                              py::str(window).cast<std::string>());
    // Windows of 6 and 7 both give 3. A size clamped to the int64 maximum gives a half width for
    // which 2 * half + 1 is that maximum again, so it still fits.
    return points / 2;
}

} // namespace

py::array_t<double> slopes(py::handle x, py::handle y, py::handle window, py::handle edges,
                           py::handle threads) {
    const FloatVector xs = float_vector(x, "x");
    const FloatVector ys = float_vector(y, "y");
    if (xs.size() != ys.size())
        throw py::value_error("x and y must be of equal length, got " + std::to_string(xs.size()) +
                              " and " + std::to_string(ys.size()));
    const std::int64_t half = half_width(window);
    const Edges kind = edges_kind(edges);
    const unsigned max_threads = thread_count(threads);

    const auto points = static_cast<std::int64_t>(xs.size());
    const std::int64_t full = fit::full_windows(points, half);
    const std::int64_t first = (kind == Edges::interp && full > 0) ? half : 0;
    py::array_t<double> result(kind == Edges::interp && full > 0 ? points : full);
    const std::span<double> all(result.mutable_data(), static_cast<std::size_t>(result.size()));
    bool finished = true;
    {
        py::gil_scoped_release unlocked;
        const std::span<const double> px(xs.data(), static_cast<std::size_t>(points));
        const std::span<const double> py_(ys.data(), static_cast<std::size_t>(points));
        const std::span<double> slopes =
            all.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(full));
        interrupt_clock clock;
        const auto run = [&](std::int64_t b, std::int64_t e) {
            const auto from = static_cast<std::size_t>(b);
            const auto count = static_cast<std::size_t>(e - b + 2 * half);
            fit::fit_finite_slopes(px.subspan(from, count), py_.subspan(from, count), half,
                                   slopes.subspan(from, static_cast<std::size_t>(e - b)),
                                   max_threads);
        };
        const auto interrupted = [] {
            py::gil_scoped_acquire locked;
            return PyErr_CheckSignals() != 0;
        };
        // The windows' costs are their points: the x of the windows' first points stand in.
        finished =
            fit_in_blocks(full, centre_costs(px.first(static_cast<std::size_t>(full)), half, 0),
                          max_threads, clock, run, interrupted);
        if (finished && first > 0) {
            // Each edge point takes the line fitted through the nearest full window.
            std::fill(all.begin(), all.begin() + first, all[first]);
            std::fill(all.end() - first, all.end(), all[first + full - 1]);
        }
    }
    if (!finished) throw py::error_already_set();
    return result;
}

} // namespace dydx_python
