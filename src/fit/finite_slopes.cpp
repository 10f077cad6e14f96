// Today's slopes, and the windows they cannot scale fitted again through the window's QR.
#include "fit/finite_slopes.h"

#include "fit/estimate_series.h"
#include "fit/slope_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fit {

namespace {

bool all_finite(std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The window's line through the general method: shrink edges make it no slope fit, and its
// centre (the middle of exactly one window) has its whole window under any edge rule.
double general_slope(std::span<const double> x, std::span<const double> y,
                     std::int64_t half_width) {
    fit_request request;
    request.half_width = half_width;
    request.edges = edge_rule::shrink;
    std::vector<double> values(x.size());
    estimate_centres(request, x, y, half_width, half_width + 1, values, {}, 1);
    return values[static_cast<std::size_t>(half_width)];
}

} // namespace

void fit_finite_slopes(std::span<const double> x, std::span<const double> y,
                       std::int64_t half_width, std::span<double> slopes, unsigned max_threads) {
    fit_slopes(x, y, half_width, slopes, max_threads);
    const std::int64_t windows = std::min<std::int64_t>(
        full_windows(static_cast<std::int64_t>(std::min(x.size(), y.size())), half_width),
        static_cast<std::int64_t>(slopes.size()));
    const auto width = static_cast<std::size_t>(2 * half_width + 1);
    for (std::int64_t i = 0; i < windows; ++i) {
        if (std::isfinite(slopes[i])) continue;
        const auto wx = x.subspan(static_cast<std::size_t>(i), width);
        const auto wy = y.subspan(static_cast<std::size_t>(i), width);
        const auto [low, high] = std::minmax_element(wx.begin(), wx.end());
        if (all_finite(wx) && all_finite(wy) && *low != *high)
            slopes[i] = general_slope(wx, wy, half_width);
    }
}

} // namespace fit
