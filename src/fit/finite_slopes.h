// The slope fit with a fallback for extreme scales: the sums of today's slopes overflow or
// underflow for x and y near 1e200 or 1e-160, where the window's QR (scaled x) does not.
#pragma once

#include <cstdint>
#include <span>

namespace fit {

// fit_slopes (slope_fit.h), then by the least-squares line of the window's QR (the general
// method of estimate_series.h) each slope of a window of finite points that it left
// non-finite, or whose own x's extent (above 2^450) or least nonzero magnitude (below 2^-397)
// could put its sums outside the normal doubles: a property of the window alone, so that the
// bits do not depend on the points given beside it. Every other slope keeps fit_slopes' bits:
// a window that holds a NaN or an infinity, all data of ordinary scales. x is non-decreasing.
void fit_finite_slopes(std::span<const double> x, std::span<const double> y,
                       std::int64_t half_width, std::span<double> slopes, unsigned max_threads = 0);

// fit_finite_slopes' slopes, the same bits, and beside each its classic standard error: that
// of window_slope_error (defining_slope_error.h) in vector lanes, or where the window goes by
// the QR, or its error is not finite while its points are, the general method's error of the
// window alone. Every window with its own points alone, on any thread count. errors.size()
// >= slopes.size() (empty: the slopes alone).
void fit_finite_slopes_with_errors(std::span<const double> x, std::span<const double> y,
                                   std::int64_t half_width, std::span<double> slopes,
                                   std::span<double> errors, unsigned max_threads = 0);

} // namespace fit
