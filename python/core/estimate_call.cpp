// dydx._core.estimate: the fit request built from the caller's arguments and checked by the
// fit library; each row's series (keys, pieces between gaps, missing points left out) fitted
// block by block with the GIL released, so that Ctrl-C is honoured between blocks. Missing
// points cost two arrays of the kept points, the estimates moved into place where they stand.
#include "estimate_call.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "blocks.h"
#include "fit/centre_estimates.h"
#include "fit/centre_plan.h"
#include "fit/estimate_series.h"
#include "fit/fit_request.h"
#include "fit/shared_chunks.h"
#include "fit/threaded_fit.h"
#include "fit/window_choice.h"
#include "fit/window_choice_local.h"
#include "float_input.h"
#include "present_y.h"
#include "thread_count.h"

namespace py = pybind11;

namespace dydx_python {

namespace {

using FloatMatrix = py::array_t<double, py::array::c_style>;
using IndexVector = py::array_t<std::int64_t, py::array::c_style>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Python's floor division, so that a negative window gives a negative half width.
std::int64_t floor_half(std::int64_t points) {
    // Division in C++ rounds toward zero, so -1 / 2 would give 0 and look like a window of one
    // point. The negative branch gives -1 for -1 and -2 for -3. Adding 1 before the negation keeps
    // the smallest int64, to which whole_number clamps, from overflowing.
    return points >= 0 ? points / 2 : -((-(points + 1)) / 2) - 1;
}

int small_integer(py::handle value, const char* name) {
    const std::int64_t number = whole_number(value, name);
    // Clamped because a plain cast would wrap: 4294967297 would turn into 1, a plausible order,
    // where the clamp gives 2147483647.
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
    // Tested before the cast, since pybind11 also converts bytes to std::string.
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

// "auto" for a window or span chosen from each series' data (window_choice.h).
bool is_auto(py::handle value) {
    return py::isinstance<py::str>(value) && value.cast<std::string>() == "auto";
}

// "auto-local" for a window of points chosen per centre (window_choice_local.h).
bool is_auto_local(py::handle value) {
    return py::isinstance<py::str>(value) && value.cast<std::string>() == "auto-local";
}

} // namespace

fit::fit_request request_of(py::handle window, py::handle span, py::handle order, py::handle deriv,
                            py::handle edges, py::handle errors, const weighting& weights) {
    fit::fit_request request;
    // An automatic window is checked as the smallest it can be: the order's own checks stay.
    if (is_auto(window) || is_auto_local(window))
        request.half_width = (small_integer(order, "order") + 1) / 2 + 1;
    else if (!window.is_none())
        request.half_width = floor_half(whole_number(window, "window"));
    if (is_auto(span))
        request.span = 1.0;
    else if (!span.is_none())
        request.span = span.cast<double>();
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

namespace {

// What every series of one call shares.
struct call_settings {
    const fit::fit_request& request;
    std::optional<double> max_gap;
    unsigned threads;
    interrupt_clock clock;
    std::function<bool()> interrupted;
    std::optional<fit::window_measure> chosen; // "auto": each piece's window chosen from it
    bool local = false;                        // "auto-local": each centre's window
};

// Points lo .. hi (inclusive) of a piece.
struct point_range {
    std::int64_t lo, hi;
};

// The points of centres [first, last) and of their windows and anchors' windows, as the
// fit's plan places them: a block reads these alone, not the whole piece, whose every pass
// (the fit's look for values near the largest double) would make the blocks cost its length.
point_range block_points(const fit::fit_request& request, const fit::centre_plan& plan,
                         std::span<const double> x, std::int64_t first, std::int64_t last) {
    // Windows are found from x alone: x stands in for y, which is not read.
    const fit::points_view whole{x, x, 0};
    return {
        std::min(first, fit::window_about(request, whole, fit::anchor_of(request, plan, first)).lo),
        std::max(last - 1,
                 fit::window_about(request, whole, fit::anchor_of(request, plan, last - 1)).hi)};
}

// The view of points r, their y from `y` (the y of points `y_first` on).
fit::points_view view_of(std::span<const double> x, std::span<const double> y, std::int64_t y_first,
                         point_range r) {
    const auto count = static_cast<std::size_t>(r.hi - r.lo + 1);
    return {x.subspan(static_cast<std::size_t>(r.lo), count),
            y.subspan(static_cast<std::size_t>(r.lo - y_first), count), r.lo};
}

// The visits of one run of today's slopes on one thread: about 0.25 ms of the slope
// kernel's work, so that its pass over its points before the fit costs about 2% beside it,
// and a block of 20 ms on 15 threads holds some thousand runs to even them out
// (bench/README.md, "Python: threads and blocks").
constexpr double slope_run_visits = 1 << 22;

// Centres [from, to) of a block, all of them estimated. Today's slopes go in runs, each on
// one thread from its own points, so that the pass each run makes over its x and y before
// its fit (the fit's look for values near the largest double) is shared among the threads
// too; every other request is one run on the block's threads, which the fit shares as its
// costs say. Either way the bits are the same, however the centres are batched.
// y holds the y of points y_first on, as far as the block's points reach.
void fit_block(const call_settings& call, const fit::fit_request& request,
               const fit::centre_plan& plan, std::span<const double> x, std::span<const double> y,
               std::int64_t y_first, std::int64_t from, std::int64_t to, std::span<double> value,
               std::span<double> error) {
    const auto run = [&](std::int64_t b, std::int64_t e, unsigned threads) {
        fit::estimate_run(request, view_of(x, y, y_first, block_points(request, plan, x, b, e)),
                          plan, b, e, value.data() + b, error.empty() ? nullptr : error.data() + b,
                          threads);
    };
    if (!fit::is_slope_fit(request)) return run(from, to, call.threads);
    const std::int64_t width = 2 * *fit::point_half_width(request) + 1;
    const auto centres =
        static_cast<std::int64_t>(std::max(1.0, slope_run_visits / static_cast<double>(width)));
    fit::share_chunks(to - from, centres, fit::worker_count(to - from, width, call.threads),
                      [&](std::int64_t b, std::int64_t e) { run(from + b, from + e, 1); });
}

// One piece: its centres in blocks, false when Ctrl-C came. The centres without an estimate
// are left to estimate_centres (which gives them NaN without reading y: x stands in for it),
// the others fitted from their block's points, whose y are read for the block.
bool fit_piece(call_settings& call, std::span<const double> x, const series_y& y,
               std::span<double> value, std::span<double> error) {
    if (call.local && !x.empty()) {
        // Each centre's window read from the whole piece, fitted in one call (no blocks).
        const auto ys = y.points(0, static_cast<std::int64_t>(x.size()) - 1);
        fit::estimate_local(call.request, x, ys,
                            fit::choose_local_windows(call.request, x, ys, call.threads), value,
                            error, call.threads);
        return !call.interrupted();
    }
    // "auto" reads the whole piece's y once to choose its window.
    const fit::fit_request request =
        call.chosen && !x.empty()
            ? fit::with_window(
                  call.request,
                  fit::choose_window(call.request, *call.chosen, x,
                                     y.points(0, static_cast<std::int64_t>(x.size()) - 1),
                                     call.threads))
            : call.request;
    const auto half = fit::point_half_width(request);
    const centre_costs costs(x, half ? *half : -1, half ? 0.0 : *request.span / 2);
    const fit::centre_plan plan = fit::plan_centres(request, x);
    return fit_in_blocks(
        static_cast<std::int64_t>(x.size()), costs, call.threads, call.clock,
        [&](std::int64_t first, std::int64_t last) {
            const std::int64_t from = std::clamp(plan.estimated.first, first, last);
            const std::int64_t to = std::clamp(plan.estimated.last, from, last);
            fit::estimate_centres(request, x, x, first, from, value, error, call.threads);
            fit::estimate_centres(request, x, x, to, last, value, error, call.threads);
            if (from == to) return;
            const point_range r = block_points(request, plan, x, from, to);
            fit_block(call, request, plan, x, y.points(r.lo, r.hi), r.lo, from, to, value, error);
        },
        call.interrupted);
}

// A series of present points, cut into pieces where x jumps by more than max_gap.
bool fit_pieces(call_settings& call, std::span<const double> x, const series_y& y,
                std::span<double> value, std::span<double> error) {
    const auto part = [](auto s, std::size_t from, std::size_t to) {
        return s.empty() ? s : s.subspan(from, to - from);
    };
    std::size_t from = 0;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        if (i < x.size() && !(call.max_gap && x[i] - x[i - 1] > *call.max_gap)) continue;
        if (!fit_piece(call, part(x, from, i), y.from(static_cast<std::int64_t>(from)),
                       part(value, from, i), part(error, from, i)))
            return false;
        from = i;
    }
    return true;
}

// The points of the rows in the order of their series: every row in turn, or `positions`.
struct series_layout {
    bool in_turn = true; // every row in turn, else `positions`
    std::span<const std::int64_t> positions;
    std::vector<std::int64_t> starts; // each series' first place, then the end
    std::int64_t at(std::int64_t j) const { return in_turn ? j : positions[j]; }
};

// The kept x of one series of one row (their y are read a block at a time), and their
// estimates and rows when they cannot be written in place.
struct kept_points {
    std::vector<double> x, value, error;
    std::vector<std::int64_t> at;
    void clear() {
        x.clear();
        at.clear();
    }
};

bool present(std::span<const double> x, std::span<const double> y, std::int64_t p) {
    return !std::isnan(x[p]) && !std::isnan(y[p]);
}

// Whether no x or y is NaN: looked at in runs without a branch, which the compiler turns into
// vector steps, the first NaN ending the look at its run's end.
bool all_present(std::span<const double> x, std::span<const double> y) {
    constexpr std::size_t run = 4096;
    for (std::size_t from = 0; from < x.size(); from += run) {
        const std::size_t to = std::min(x.size(), from + run);
        bool missing = false;
        for (std::size_t p = from; p < to; ++p)
            missing = missing | (x[p] != x[p]) | (y[p] != y[p]);
        if (missing) return false;
    }
    return true;
}

// Series [b, e) of one row: fitted where it stands when it is consecutive rows with every
// point present; else its present points' x gathered (their y read a block at a time),
// fitted and put back.
bool fit_series(call_settings& call, const series_layout& layout, std::int64_t b, std::int64_t e,
                std::span<const double> x, std::span<const double> y, std::span<double> value,
                std::span<double> error, kept_points& kept) {
    const bool in_turn = layout.in_turn;
    const auto part = [&](auto s) { return s.empty() ? s : s.subspan(b, e - b); };
    if (in_turn && all_present(part(x), part(y)))
        return fit_pieces(call, part(x), series_y{part(y)}, part(value), part(error));
    kept.clear();
    // Room for every point: only the pages the kept ones fill are touched.
    kept.x.reserve(static_cast<std::size_t>(e - b));
    for (std::int64_t j = b; j < e; ++j) {
        const std::int64_t p = layout.at(j);
        if (!present(x, y, p)) continue;
        kept.x.push_back(x[p]);
        if (!in_turn) kept.at.push_back(p);
    }
    present_y source(x, y, in_turn ? std::span<const std::int64_t>() : layout.positions, b, e - b);
    const series_y kept_y{{}, &source, 0};
    const auto m = static_cast<std::int64_t>(kept.x.size());
    if (in_turn) {
        // The estimates written at the series' start, then moved back to their rows from the
        // last one on: a kept point never stands after its row.
        const auto head = [&](std::span<double> s) { return s.empty() ? s : s.subspan(b, m); };
        if (!fit_pieces(call, kept.x, kept_y, head(value), head(error))) return false;
        std::int64_t k = m;
        for (std::int64_t p = e; p-- > b;) {
            const bool here = present(x, y, p);
            if (here) --k;
            value[p] = here ? value[b + k] : nan;
            if (!error.empty()) error[p] = here ? error[b + k] : nan;
        }
        return true;
    }
    kept.value.resize(m);
    kept.error.resize(error.empty() ? 0 : m);
    if (!fit_pieces(call, kept.x, kept_y, kept.value, kept.error)) return false;
    for (std::int64_t k = 0; k < m; ++k) {
        value[kept.at[k]] = kept.value[k];
        if (!error.empty()) error[kept.at[k]] = kept.error[k];
    }
    return true;
}

series_layout layout_of(py::handle positions, py::handle starts, std::int64_t n,
                        std::optional<IndexVector>& held) {
    series_layout layout;
    if (positions.is_none()) {
        layout.starts = {0, n};
        return layout;
    }
    layout.in_turn = false;
    held = py::cast<IndexVector>(positions);
    const auto firsts = py::cast<IndexVector>(starts);
    const auto count = static_cast<std::int64_t>(held->size());
    layout.positions = {held->data(), static_cast<std::size_t>(count)};
    for (std::int64_t p : layout.positions)
        if (p < 0 || p >= n) throw py::value_error("positions must be rows of x");
    layout.starts.assign(firsts.data(), firsts.data() + firsts.size());
    layout.starts.push_back(count);
    for (std::size_t g = 1; g < layout.starts.size(); ++g)
        if (layout.starts[g - 1] < 0 || layout.starts[g] < layout.starts[g - 1])
            throw py::value_error("starts must be ascending places of positions");
    return layout;
}

std::optional<double> gap_of(py::handle max_gap) {
    if (max_gap.is_none()) return std::nullopt;
    return max_gap.cast<double>();
}

} // namespace

py::tuple estimate(py::handle x, py::handle ys, py::handle window, py::handle span,
                   py::handle order, py::handle deriv, py::handle edges, py::handle errors,
                   py::handle threads, py::handle max_gap, py::handle positions, py::handle starts,
                   py::handle kernel, py::handle error_kind, py::handle robust) {
    const fit::fit_request request =
        request_of(window, span, order, deriv, edges, errors, {kernel, error_kind, robust});
    const unsigned workers = thread_count(threads);
    const auto xs = py::cast<FloatVector>(x);
    const auto rows = py::cast<FloatMatrix>(ys);
    if (rows.ndim() != 2 || rows.shape(1) != xs.size())
        throw py::value_error("ys must hold rows as long as x");
    const auto n = static_cast<std::size_t>(xs.size());
    const auto k = static_cast<std::size_t>(rows.shape(0));
    std::optional<IndexVector> held;
    const series_layout layout = layout_of(positions, starts, static_cast<std::int64_t>(n), held);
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
        call_settings call{request,
                           gap_of(max_gap),
                           workers,
                           {},
                           [] {
                               py::gil_scoped_acquire locked;
                               return PyErr_CheckSignals() != 0;
                           },
                           std::nullopt};
        if (is_auto(window)) call.chosen = fit::window_measure::points;
        call.local = is_auto_local(window);
        if (is_auto(span)) call.chosen = fit::window_measure::span;
        if (!layout.in_turn) {
            std::fill_n(values.mutable_data(), k * n, nan);
            if (request.errors) std::fill_n(error_values.mutable_data(), k * n, nan);
        }
        const std::span<const double> points(xs.data(), n);
        kept_points kept;
        for (std::size_t r = 0; r < k && finished; ++r) {
            const std::span<double> error =
                request.errors ? std::span<double>(error_values.mutable_data() + r * n, n)
                               : std::span<double>();
            const std::span<const double> y(rows.data() + r * n, n);
            const std::span<double> value(values.mutable_data() + r * n, n);
            for (std::size_t g = 0; g + 1 < layout.starts.size() && finished; ++g)
                finished = fit_series(call, layout, layout.starts[g], layout.starts[g + 1], points,
                                      y, value, error, kept);
        }
    }
    if (!finished) throw py::error_already_set();
    return py::make_tuple(values, error_result);
}

} // namespace dydx_python
