// A series in memory: its plan, NaN outside it, the centre estimates inside.
#include "fit/estimate_series.h"

#include "fit/centre_estimates.h"

#include <algorithm>
#include <limits>

namespace fit {

// Clips a requested run of centres to those the plan estimates, fills the rest with NaN and leaves
// the clipped run to estimate_run. Each call plans from the whole x, so the ends of a run are not
// mistaken for the ends of the series. Results land at the centre's own index in the caller's
// arrays.
centre_range estimated_centres(const fit_request& request, std::span<const double> x) {
    return plan_centres(request, x).estimated;
}

std::int64_t estimate_centres(const fit_request& request, std::span<const double> x,
                              std::span<const double> y, std::int64_t first, std::int64_t last,
                              std::span<double> value, std::span<double> error,
                              unsigned max_threads) {
    if (last <= first) return 0;
    const bool errors = request.errors && !error.empty();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const auto blank = [&](std::int64_t from, std::int64_t to) {
        if (to <= from) return;
        std::fill(value.begin() + from, value.begin() + to, nan);
        if (errors) std::fill(error.begin() + from, error.begin() + to, nan);
    };
    const centre_plan plan = plan_centres(request, x);
    const std::int64_t from = std::max(first, plan.estimated.first);
    const std::int64_t to = std::min(last, plan.estimated.last);
    // Clipping can cross the bounds: centres [0, 2) against estimated [5, 95) give from = 5, to =
    // 2, and blanking up to from would overwrite centres 2 to 4, outside the request.
    if (from >= to) {
        blank(first, last);
        return 0;
    }
    blank(first, from);
    blank(to, last);
    // estimate_run writes from the run's first centre, hence the shift by from.
    return estimate_run(request, {x, y, 0}, plan, from, to, value.data() + from,
                        errors ? error.data() + from : nullptr, max_threads);
}

std::int64_t estimate_series(const fit_request& request, std::span<const double> x,
                             std::span<const double> y, std::span<double> value,
                             std::span<double> error, unsigned max_threads) {
    return estimate_centres(request, x, y, 0, static_cast<std::int64_t>(x.size()), value, error,
                            max_threads);
}

} // namespace fit
