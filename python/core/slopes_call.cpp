// dydx.slopes: every argument checked with the GIL held, then the fit with it released, written
// straight into the result array (its edges filled in place), so no memory beyond the result.
#include "slopes_call.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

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
    // Where the first full window's slope goes in the result. With 5 points, half 1 and "interp",
    // full is 3 and first is 1, so the fit writes places 1 to 3 of 5.
    const std::int64_t first = (kind == Edges::interp && full > 0) ? half : 0;
    py::array_t<double> result(kind == Edges::interp && full > 0 ? points : full);
    const std::span<double> all(result.mutable_data(), static_cast<std::size_t>(result.size()));
    {
        py::gil_scoped_release unlocked;
        fit::fit_slopes(
            {xs.data(), static_cast<std::size_t>(points)},
            {ys.data(), static_cast<std::size_t>(points)}, half,
            all.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(full)),
            max_threads);
        // half is at least 1, so this holds just for "interp" with a full window, and the slopes
        // read below exist. In the example place 0 copies place 1, and place 4 copies place 3.
        if (first > 0) {
            // Each edge point takes the line fitted through the nearest full window.
            std::fill(all.begin(), all.begin() + first, all[first]);
            std::fill(all.end() - first, all.end(), all[first + full - 1]);
        }
    }
    return result;
}

} // namespace dydx_python
