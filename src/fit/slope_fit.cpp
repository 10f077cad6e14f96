// The entry point of the slope fit: the spans made a run of windows, fitted with the widest
// vectors on the threads the work is worth.
#include "fit/slope_fit.h"

#include "fit/chosen_fit.h"
#include "fit/simd/vector_fit.h"
#include "fit/threaded_fit.h"

#include <algorithm>

namespace fit {

std::int64_t full_windows(std::int64_t points, std::int64_t half_width) {
    // Tested as a quotient, so no half width overflows.
    if (half_width < 0 || points < 1 || half_width > (points - 1) / 2) return 0;
    return points - 2 * half_width;
}

namespace {
// The windows of the spans, never past the end of one whatever the sizes given.
window_run windows_of(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                      std::span<double> slopes) {
    const auto points = static_cast<std::int64_t>(std::min(x.size(), y.size()));
    const std::int64_t windows = std::min<std::int64_t>(full_windows(points, half_width),
                                                        static_cast<std::int64_t>(slopes.size()));
    return {x.data(), y.data(), slopes.data(), windows, windows > 0 ? 2 * half_width + 1 : 0};
}
} // namespace

void fit_slopes_with(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                     std::span<double> slopes, instruction_set set, unsigned workers) {
    const window_run w = windows_of(x, y, half_width, slopes);
    if (w.count == 0) return;
    fit_on_threads(w, set, workers != 0 ? workers : worker_count(w.count, w.width));
}

void fit_slopes(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                std::span<double> slopes, unsigned max_threads) {
    const window_run w = windows_of(x, y, half_width, slopes);
    if (w.count == 0) return;
    fit_on_threads(w, widest_supported(), worker_count(w.count, w.width, max_threads));
}

} // namespace fit
