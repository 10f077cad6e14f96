// Today's slopes, and the windows whose sums leave the double range fitted again through the
// window's QR, whose scaled abscissae stay within it.
#include "fit/finite_slopes.h"

#include "fit/estimate_series.h"
#include "fit/slope_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fit {

namespace {

// The sums of a slope (products of distances from the centre, over up to 2^60 points) stay
// normal doubles when the distances lie between these: 2^-450 squared is far above the
// smallest normal, 2^60 times 2^450 squared far below the largest double.
const double least_safe_distance = std::ldexp(1.0, -450);
const double most_safe_distance = std::ldexp(1.0, 450);

// Whether every window's sums stay normal: the finite values' extents not too wide, and x's
// nonzero steps not too fine (finer steps would make u * u subnormal or zero).
bool sums_in_range(std::span<const double> x, std::span<const double> y) {
    double x_low = INFINITY, x_high = -INFINITY, y_low = INFINITY, y_high = -INFINITY;
    double finest = INFINITY;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::isfinite(x[i])) {
            x_low = std::min(x_low, x[i]);
            x_high = std::max(x_high, x[i]);
        }
        if (std::isfinite(y[i])) {
            y_low = std::min(y_low, y[i]);
            y_high = std::max(y_high, y[i]);
        }
        if (i > 0) {
            const double step = std::fabs(x[i] - x[i - 1]);
            if (step > 0) finest = std::min(finest, step);
        }
    }
    const auto wide = [](double low, double high) {
        return low <= high && !(high - low <= most_safe_distance);
    };
    return !wide(x_low, x_high) && !wide(y_low, y_high) && !(finest < least_safe_distance);
}

// Every full window's line through the general method (shrink edges make it no slope fit;
// its full windows are those of the slopes).
std::vector<double> general_slopes(std::span<const double> x, std::span<const double> y,
                                   std::int64_t half_width, std::int64_t windows,
                                   unsigned max_threads) {
    fit_request request;
    request.half_width = half_width;
    request.edges = edge_rule::shrink;
    std::vector<double> values(x.size());
    estimate_centres(request, x, y, half_width, half_width + windows, values, {}, max_threads);
    return values;
}

} // namespace

void fit_finite_slopes(std::span<const double> x, std::span<const double> y,
                       std::int64_t half_width, std::span<double> slopes, unsigned max_threads) {
    fit_slopes(x, y, half_width, slopes, max_threads);
    const auto points = static_cast<std::int64_t>(std::min(x.size(), y.size()));
    const std::int64_t windows = std::min<std::int64_t>(full_windows(points, half_width),
                                                        static_cast<std::int64_t>(slopes.size()));
    if (windows == 0) return;
    x = x.first(static_cast<std::size_t>(points));
    y = y.first(static_cast<std::size_t>(points));
    const bool in_range = sums_in_range(x, y);
    if (in_range && std::all_of(slopes.begin(), slopes.begin() + windows,
                                [](double s) { return std::isfinite(s); }))
        return;
    // In range, only the non-finite slopes again, each window alone; else every one at once.
    const std::vector<double> general =
        in_range ? std::vector<double>() : general_slopes(x, y, half_width, windows, max_threads);
    const std::int64_t width = 2 * half_width + 1;
    const auto bad = [&](std::int64_t i) {
        return static_cast<int>(!(std::isfinite(x[i]) && std::isfinite(y[i])));
    };
    // The window's NaN and infinite points, counted as it slides: such windows keep theirs.
    std::int64_t held = 0;
    for (std::int64_t i = 0; i + 1 < width; ++i)
        held += bad(i);
    for (std::int64_t i = 0; i < windows; ++i) {
        held += bad(i + width - 1) - (i > 0 ? bad(i - 1) : 0);
        if (held != 0 || (in_range && std::isfinite(slopes[i]))) continue;
        const auto at = static_cast<std::size_t>(i);
        slopes[i] = in_range
                        ? general_slopes(x.subspan(at, static_cast<std::size_t>(width)),
                                         y.subspan(at, static_cast<std::size_t>(width)), half_width,
                                         1, 1)[static_cast<std::size_t>(half_width)]
                        : general[at + static_cast<std::size_t>(half_width)];
    }
}

} // namespace fit
