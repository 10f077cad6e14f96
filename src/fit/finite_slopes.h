// The slope fit with a fallback for extreme scales: the sums of today's slopes overflow or
// underflow for x and y near 1e200 or 1e-300, where the window's QR (scaled x) stays finite.
#pragma once

#include <cstdint>
#include <span>

namespace fit {

// fit_slopes (slope_fit.h), then each slope it left non-finite whose window's points are all
// finite and whose x are not all equal, again by the least-squares line of the window's QR
// (the general method of estimate_series.h). Every other slope keeps fit_slopes' bits.
void fit_finite_slopes(std::span<const double> x, std::span<const double> y,
                       std::int64_t half_width, std::span<double> slopes,
                       unsigned max_threads = 0);

} // namespace fit
