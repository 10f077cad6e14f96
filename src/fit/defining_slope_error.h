// The defining form of a slope's classic standard error beside the slope: each window on its
// own, its residuals summed in a second pass over it, so that no sum of squares cancels where
// the fit is near exact. The vector lanes (simd/slope_error_lanes.h) match it bit for bit.
#pragma once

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
    const double a = x(centre);
    const double b = y(centre);
    double sum_x = 0, sum_y = 0, sum_xy = 0, sum_xx = 0;
    for (std::int64_t j = centre - half_width; j <= centre + half_width; ++j) {
        const double u = x(j) - a;
        const double v = y(j) - b;
        sum_x = sum_x + u;
        sum_y = sum_y + v;
        sum_xy = (u * v) + sum_xy;
        sum_xx = (u * u) + sum_xx;
    }
    const double n = static_cast<double>(2 * half_width + 1);
    const double denominator = sum_xx - ((sum_x * sum_x) / n);
    const double numerator = sum_xy - ((sum_x * sum_y) / n);
    const double slope = numerator / denominator;
    const double mean_u = sum_x / n, mean_v = sum_y / n;
    double rss = 0;
    for (std::int64_t j = centre - half_width; j <= centre + half_width; ++j) {
        const double r = ((y(j) - b) - mean_v) - slope * ((x(j) - a) - mean_u);
        rss = (r * r) + rss;
    }
    const double dof = static_cast<double>(2 * half_width - 1);
    return {slope, std::sqrt(rss / dof) / std::sqrt(denominator)};
}

} // namespace fit
