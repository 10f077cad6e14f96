// A window per centre (window_choice_local.h): the bias of the global window's pair of fits,
// smoothed over neighbouring centres, sets each centre's rung around the global window.
#include "fit/window_choice_local.h"

#include "fit/estimate_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fit {

namespace {

// The largest odd number of points a window of the series can have.
std::int64_t largest_odd(std::int64_t n) {
    return n % 2 == 1 ? n : n - 1;
}

std::int64_t odd_near(double points) {
    return 2 * static_cast<std::int64_t>(std::llround(std::max(0.0, (points - 1) * 0.5))) + 1;
}

fit_request at_half_width(fit_request request, std::int64_t half) {
    request.half_width = half;
    request.span.reset();
    return request;
}

fit_request measuring(fit_request request, std::int64_t half) {
    request.edges = edge_rule::shrink;
    request.errors = true;
    request.error_type = error_kind::classic;
    return at_half_width(request, half);
}

// The bias power a of window_choice: the bias grows as s^a.
int bias_power(const fit_request& request) {
    const int gap = request.order - request.derivative;
    return gap % 2 == 1 ? gap + 1 : gap + 2;
}

// The mean of the finite values within `half` positions of each, NaN where none is.
std::vector<double> moving_mean(const std::vector<double>& values, std::int64_t half) {
    const auto n = static_cast<std::int64_t>(values.size());
    std::vector<double> sums(values.size() + 1, 0.0);
    std::vector<std::int64_t> counts(values.size() + 1, 0);
    for (std::int64_t i = 0; i < n; ++i) {
        const bool finite = std::isfinite(values[i]);
        sums[i + 1] = sums[i] + (finite ? values[i] : 0.0);
        counts[i + 1] = counts[i] + (finite ? 1 : 0);
    }
    std::vector<double> out(values.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t lo = std::max<std::int64_t>(0, i - half);
        const std::int64_t hi = std::min(n, i + half + 1);
        const std::int64_t count = counts[hi] - counts[lo];
        out[i] = count > 0 ? (sums[hi] - sums[lo]) / static_cast<double>(count)
                           : std::numeric_limits<double>::quiet_NaN();
    }
    return out;
}

// Each centre's squared change of the estimate between windows of half widths h1 < h2, less
// its noise (the larger window's least squares is the efficient one: V1 - V2).
std::vector<double> bias_changes(const fit_request& request, std::span<const double> x,
                                 std::span<const double> y, std::int64_t h1, std::int64_t h2,
                                 unsigned max_threads) {
    const std::size_t n = x.size();
    std::vector<double> e1(n), v1(n), e2(n), v2(n);
    estimate_series(measuring(request, h1), x, y, e1, v1, max_threads);
    estimate_series(measuring(request, h2), x, y, e2, v2, max_threads);
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double change = e2[i] - e1[i];
        out[i] = change * change - std::max(0.0, v1[i] * v1[i] - v2[i] * v2[i]);
    }
    return out;
}

std::vector<std::int64_t> rungs_of(const fit_request& request, std::int64_t global_points,
                                   std::int64_t n, const local_window_tuning& tuning) {
    // The narrowest window the request takes, as a front end's "auto" checks it.
    const std::int64_t least_half = (request.order + 1) / 2 + 1;
    const std::int64_t most_half = (largest_odd(n) - 1) / 2;
    std::vector<std::int64_t> out;
    const int steps = tuning.octaves * tuning.rungs_per_octave;
    for (int k = -steps; k <= steps; ++k) {
        const double points = static_cast<double>(global_points) *
                              std::exp2(static_cast<double>(k) / tuning.rungs_per_octave);
        out.push_back(std::clamp((odd_near(points) - 1) / 2, least_half, most_half));
    }
    return out;
}

} // namespace

local_windows choose_local_windows(const fit_request& request, std::span<const double> x,
                                   std::span<const double> y, unsigned max_threads,
                                   const local_window_tuning& tuning,
                                   const window_choice_tuning& global) {
    local_windows out;
    out.global = choose_window(request, window_measure::points, x, y, max_threads, global);
    const auto n = static_cast<std::int64_t>(x.size());
    const std::int64_t half = *out.global.half_width;
    const std::int64_t points = 2 * half + 1;
    out.rung_widths = rungs_of(request, points, n, tuning);
    const int middle = tuning.octaves * tuning.rungs_per_octave;
    out.rung.assign(x.size(), static_cast<std::int8_t>(middle));
    const std::int64_t wide_half =
        (std::min(odd_near(2.0 * static_cast<double>(points)), largest_odd(n)) - 1) / 2;
    if (wide_half <= half) return out; // the whole series already: nothing to read around
    const std::vector<double> local =
        moving_mean(bias_changes(request, x, y, half, wide_half, max_threads),
                    static_cast<std::int64_t>(tuning.neighbours * static_cast<double>(points)) / 2);
    double sum = 0;
    std::int64_t count = 0;
    for (const double v : local)
        if (std::isfinite(v)) sum += v, ++count;
    const double mean = count > 0 ? sum / static_cast<double>(count) : 0.0;
    if (!(mean > 0)) return out; // no bias measured anywhere: the global window throughout
    // The least MSE's window goes as the bias's square to the power -1 / (2a + variance's).
    const double power = 2.0 * bias_power(request) + 2.0 * request.derivative + 1;
    const double floor = 1e-6; // R below it (no bias measured) is the widest rung anyway
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(local[i])) continue;
        const double ratio = std::max(local[i] / mean, floor);
        const double octaves = -std::log2(ratio) / power;
        const double rung = std::round(octaves * tuning.rungs_per_octave) + middle;
        out.rung[i] = static_cast<std::int8_t>(std::clamp(rung, 0.0, 2.0 * middle));
    }
    return out;
}

void estimate_local(const fit_request& request, std::span<const double> x,
                    std::span<const double> y, const local_windows& windows,
                    std::span<double> value, std::span<double> error, unsigned max_threads) {
    const auto n = static_cast<std::int64_t>(x.size());
    // Runs of consecutive centres on one rung, each fitted at that rung's window: calls over
    // any split of the centres give the bits of one call (estimate_centres).
    for (std::int64_t first = 0; first < n;) {
        std::int64_t last = first + 1;
        while (last < n && windows.rung[last] == windows.rung[first])
            ++last;
        const fit_request at_rung =
            at_half_width(request, windows.rung_widths[windows.rung[first]]);
        estimate_centres(at_rung, x, y, first, last, value, error, max_threads);
        first = last;
    }
}

} // namespace fit
