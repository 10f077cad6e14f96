// The defining form of a slope's classic standard error beside the slope: each window on its
// own, its residuals summed in a second pass over it, so that no sum of squares cancels where
// the fit is near exact. The vector lanes (simd/slope_error_lanes.h) match it bit for bit.
#pragma once

#include "fit/defining_fit.h"

#include <cmath>
#include <cstdint>

namespace fit {

struct slope_and_error {
    double slope;
    double error;
};

// window_slope's slope (defining_fit.h, the same operations in the same order), and its
// error: with the means of u and v, mu = sum_x / n and mv = sum_y / n, the residuals
// r = (v - mv) - slope * (u - mu) for j ascending, rss = (r * r) + rss, then
// sqrt(rss / (n - 2)) / sqrt(sum_xx - ((sum_x * sum_x) / n)): the slope's variance
// rss / (n - 2) / Sxx as a quotient of roots, which neither underflows nor overflows where
// rss and Sxx are far apart. NaN for fewer than 3 points.
template <class X, class Y>
slope_and_error window_slope_error(const X& x, const Y& y, std::int64_t centre,
                                   std::int64_t half_width) {
    const centred_sums sum = window_sums(x, y, centre, half_width);
    const double n = static_cast<double>(2 * half_width + 1);
    const double denominator = sum.xx - ((sum.x * sum.x) / n);
    const double numerator = sum.xy - ((sum.x * sum.y) / n);
    const double slope = numerator / denominator;
    const double a = x(centre);
    const double b = y(centre);
    const double mean_u = sum.x / n, mean_v = sum.y / n;
    double rss = 0;
    for (std::int64_t j = centre - half_width; j <= centre + half_width; ++j) {
        const double r = ((y(j) - b) - mean_v) - slope * ((x(j) - a) - mean_u);
        rss = (r * r) + rss;
    }
    const double dof = static_cast<double>(2 * half_width - 1);
    return {slope, std::sqrt(rss / dof) / std::sqrt(denominator)};
}

} // namespace fit
