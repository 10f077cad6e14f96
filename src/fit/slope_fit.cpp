// The entry point of the slope fit: the widest vectors and the threads the work is worth.
#include "fit/slope_fit.h"

#include "fit/threaded_fit.h"

namespace fit {

std::int64_t full_windows(std::int64_t points, std::int64_t half_width) {
    // Tested as a quotient, so no half width overflows.
    if (half_width < 0 || points < 1 || half_width > (points - 1) / 2) return 0;
    return points - 2 * half_width;
}

void fit_slopes(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                std::span<double> slopes, unsigned max_threads) {
    const std::int64_t windows = full_windows(static_cast<std::int64_t>(x.size()), half_width);
    if (windows == 0) return;
    fit_slopes_with(x, y, half_width, slopes, widest_supported(),
                    worker_count(windows, 2 * half_width + 1, max_threads));
}

} // namespace fit
