// The slope fit on spans of points: the one entry point that front ends call.
#pragma once
#include <cstdint>
#include <span>

namespace fit {

// The full windows of 2 * half_width + 1 consecutive points among `points` points:
// points - 2 * half_width of them, or 0 when that is below 1 or half_width is negative.
std::int64_t full_windows(std::int64_t points, std::int64_t half_width);

// slopes[i] = the least-squares slope of points i to i + 2 * half_width, fitted about the
// window's centre point i + half_width, for i = 0 .. full_windows(x.size(), half_width) - 1.
// Requires x.size() == y.size() and slopes.size() >= full_windows(x.size(), half_width).
// Uses the widest vectors this processor has and at most max_threads threads, the calling one
// among them (0: std::thread::hardware_concurrency()), fewer when the work is small. The bits
// depend only on the points and half_width: every vector width and thread count gives the same.
void fit_slopes(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                std::span<double> slopes, unsigned max_threads = 0);

} // namespace fit
