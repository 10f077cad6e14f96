// dydx._core.estimate: the fit request built from the caller's arguments and checked by
// the fit library, then each row fitted (its missing points left out) block by block with the
// GIL released, so that Ctrl-C is honoured between blocks.
#include "estimate_call.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "fit/estimate_series.h"
#include "fit/fit_request.h"
#include "float_input.h"
#include "thread_count.h"

namespace py = pybind11;

namespace dydx_python {

namespace {

using FloatMatrix = py::array_t<double, py::array::c_style>;

// Python's floor division, so that a negative window gives a negative half width.
std::int64_t floor_half(std::int64_t points) {
    return points >= 0 ? points / 2 : -((-(points + 1)) / 2) - 1;
}

int small_integer(py::handle value, const char* name) {
    const std::int64_t number = whole_number(value, name);
    return static_cast<int>(std::clamp<std::int64_t>(number, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::string edge_names() {
    std::string names;
    for (const auto& entry : fit::edge_rule_names)
        names += (names.empty() ? "\"" : ", \"") + std::string(entry.name) + "\"";
    return names;
}

fit::edge_rule edge_rule_of(py::handle edges) {
    if (!py::isinstance<py::str>(edges))
        throw py::type_error(
            "edges must be a str, one of " + edge_names() + ", not " +
            py::str(py::type::handle_of(edges).attr("__name__")).cast<std::string>());
    const auto text = edges.cast<std::string>();
    if (const auto rule = fit::edge_rule_named(text)) return *rule;
    throw py::value_error("edges must be one of " + edge_names() + ", got \"" + text + "\"");
}

// The kind named `value` in one of the fit's tables of names (kernel_names, ...).
template <typename table>
auto kind_of(const table& names, py::handle value, const char* what) {
    std::string choices;
    for (const auto& entry : names)
        choices += (choices.empty() ? "\"" : ", \"") + std::string(entry.name) + "\"";
    if (!py::isinstance<py::str>(value))
        throw py::type_error(
            std::string(what) + " must be a str, one of " + choices + ", not " +
            py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
    const auto text = value.cast<std::string>();
    for (const auto& entry : names)
        if (entry.name == text) return entry;
    throw py::value_error(std::string(what) + " must be one of " + choices + ", got \"" + text +
                          "\"");
}

fit::fit_request request_of(py::handle window, py::handle span, py::handle order, py::handle deriv,
                            py::handle edges, py::handle errors, const weighting& weights) {
    fit::fit_request request;
    if (!window.is_none()) request.half_width = floor_half(whole_number(window, "window"));
    if (!span.is_none()) request.span = span.cast<double>();
    request.order = small_integer(order, "order");
    request.derivative = small_integer(deriv, "deriv");
    request.edges = edge_rule_of(edges);
    request.errors = errors.cast<bool>();
    request.kernel = kind_of(fit::kernel_names, weights.kernel, "kernel").kernel;
    request.error_type = kind_of(fit::error_kind_names, weights.error_kind, "errors").kind;
    if (!py::isinstance<py::bool_>(weights.robust))
        throw py::type_error(
            "robust must be a bool, not " +
            py::str(py::type::handle_of(weights.robust).attr("__name__")).cast<std::string>());
    request.robust = weights.robust.cast<bool>();
    if (const fit::request_fault fault = fit::validate(request); fault != fit::request_fault::none)
        throw py::value_error(std::string(fit::text_of(fault)));
    return request;
}

// About this many point visits per thread between two checks for Ctrl-C: some milliseconds.
constexpr double visits_per_block = 1 << 22;

// The points of one window, as an estimate of the work of one centre.
double window_points(const fit::fit_request& request, std::span<const double> x) {
    const auto n = static_cast<double>(x.size());
    if (const auto h = fit::point_half_width(request))
        return std::min(n, 2.0 * static_cast<double>(*h) + 1.0);
    const double extent = x.back() - x.front();
    if (!(extent > 0)) return n;
    return std::min(n, n * *request.span / extent + 1.0);
}

// Calls `interrupted` between blocks of centres; false when it said so, the rest unwritten.
template <class Interrupted>
bool estimate_in_blocks(const fit::fit_request& request, std::span<const double> x,
                        std::span<const double> y, std::span<double> value, std::span<double> error,
                        unsigned threads, Interrupted&& interrupted) {
    const auto n = static_cast<std::int64_t>(x.size());
    if (n == 0) return true;
    const double per_block = visits_per_block * threads / window_points(request, x);
    const auto block = static_cast<std::int64_t>(std::clamp(per_block, 1.0, double(n)));
    for (std::int64_t first = 0; first < n; first += block) {
        const std::int64_t last = first + std::min(block, n - first);
        fit::estimate_centres(request, x, y, first, last, value, error, threads);
        if (last < n && interrupted()) return false;
    }
    return true;
}

// One row: its points without the missing ones, fitted, the estimates put back in place.
template <class Interrupted>
bool estimate_row(const fit::fit_request& request, std::span<const double> x,
                  std::span<const double> y, std::span<double> value, std::span<double> error,
                  unsigned threads, Interrupted&& interrupted) {
    if (std::none_of(y.begin(), y.end(), [](double v) { return std::isnan(v); }))
        return estimate_in_blocks(request, x, y, value, error, threads, interrupted);
    std::vector<std::size_t> kept;
    std::vector<double> xs, ys;
    for (std::size_t i = 0; i < y.size(); ++i)
        if (!std::isnan(y[i])) {
            kept.push_back(i);
            xs.push_back(x[i]);
            ys.push_back(y[i]);
        }
    std::vector<double> values(kept.size()), errors(error.empty() ? 0 : kept.size());
    if (!estimate_in_blocks(request, xs, ys, values, errors, threads, interrupted)) return false;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::fill(value.begin(), value.end(), nan);
    std::fill(error.begin(), error.end(), nan);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        value[kept[k]] = values[k];
        if (!error.empty()) error[kept[k]] = errors[k];
    }
    return true;
}

} // namespace

py::tuple estimate(py::handle x, py::handle ys, py::handle window, py::handle span,
                   py::handle order, py::handle deriv, py::handle edges, py::handle errors,
                   py::handle threads, py::handle kernel, py::handle error_kind,
                   py::handle robust) {
    const fit::fit_request request =
        request_of(window, span, order, deriv, edges, errors, {kernel, error_kind, robust});
    const unsigned workers = thread_count(threads);
    const auto xs = py::cast<FloatVector>(x);
    const auto rows = py::cast<FloatMatrix>(ys);
    if (rows.ndim() != 2 || rows.shape(1) != xs.size())
        throw py::value_error("ys must hold rows as long as x");
    const auto n = static_cast<std::size_t>(xs.size());
    const auto k = static_cast<std::size_t>(rows.shape(0));
    FloatMatrix values({k, n});
    py::object error_result = py::none();
    FloatMatrix error_values;
    if (request.errors) {
        error_values = FloatMatrix({k, n});
        error_result = error_values;
    }
    bool finished = true;
    {
        py::gil_scoped_release unlocked;
        const auto interrupted = [] {
            py::gil_scoped_acquire locked;
            return PyErr_CheckSignals() != 0;
        };
        const std::span<const double> points(xs.data(), n);
        for (std::size_t r = 0; r < k && finished; ++r) {
            const std::span<double> error =
                request.errors ? std::span<double>(error_values.mutable_data() + r * n, n)
                               : std::span<double>();
            finished =
                estimate_row(request, points, {rows.data() + r * n, n},
                             {values.mutable_data() + r * n, n}, error, workers, interrupted) &&
                (r + 1 == k || !interrupted());
        }
    }
    if (!finished) throw py::error_already_set();
    return py::make_tuple(values, error_result);
}

} // namespace dydx_python
