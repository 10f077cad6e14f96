// The defining form of the slopes: each window on its own, its sums formed afresh from 0 about
// its centre point, in ascending order of entries. Every faster path matches it bit for bit.
#pragma once

#include <cstdint>
#include <span>

namespace fit {

// The least-squares slope of the window of entries centre - half_width to centre + half_width,
// fitted about its centre point: u = x(j) - x(centre) and v = y(j) - y(centre) for j
// ascending, sum_x += u, sum_y += v, sum_xy = (u * v) + sum_xy, sum_xx = (u * u) + sum_xx, each
// product rounded before its addition; then with n = 2 * half_width + 1,
// (sum_xy - ((sum_x * sum_y) / n)) / (sum_xx - ((sum_x * sum_x) / n)).
// `x(j)` and `y(j)` give entry j; they are asked for x(centre), y(centre), then x(j), y(j) for
// each j in turn, so an entry access that tests its index fails at the first entry outside.
// No fused multiply-add: the build turns contraction off.
// The sums of window_slope (below) about the centre point, formed as it says.
struct centred_sums {
    double x = 0, y = 0, xy = 0, xx = 0;
};

template <class X, class Y>
centred_sums window_sums(const X& x, const Y& y, std::int64_t centre, std::int64_t half_width) {
    // About the centre the sums no longer carry the abscissae's offset (a time stamp of 1.7e9
    // at a spacing of 1), which raw sums of x and x * x would cancel away.
    const double a = x(centre);
    const double b = y(centre);
    centred_sums sum;
    for (std::int64_t j = centre - half_width; j <= centre + half_width; ++j) {
        const double u = x(j) - a;
        const double v = y(j) - b;
        sum.x = sum.x + u;
        sum.y = sum.y + v;
        sum.xy = (u * v) + sum.xy;
        sum.xx = (u * u) + sum.xx;
    }
    return sum;
}

template <class X, class Y>
double window_slope(const X& x, const Y& y, std::int64_t centre, std::int64_t half_width) {
    const centred_sums sum = window_sums(x, y, centre, half_width);
    // The squared sum is divided after the multiplication, never sum_x * (sum_x / n).
    const double n = static_cast<double>(2 * half_width + 1);
    const double denominator = sum.xx - ((sum.x * sum.x) / n);
    const double numerator = sum.xy - ((sum.x * sum.y) / n);
    return numerator / denominator;
}

// The slopes of fit_slopes (slope_fit.h), one window after another with window_slope: the
// definition the vector paths are tested against.
void defining_slopes(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                     std::span<double> slopes);

} // namespace fit
