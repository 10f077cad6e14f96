// The plan of a series' centres and the window of each.
#include "fit/centre_plan.h"

#include "fit/slope_fit.h"

#include <algorithm>

namespace fit {

namespace {

// Binary search for the index of the first entry where `fails` is false, or x.size() when there is
// none. It needs `fails` true on a leading stretch and false after it, which a non-decreasing x
// gives.
std::int64_t first_where(std::span<const double> x, auto&& fails) {
    return std::partition_point(x.begin(), x.end(), fails) - x.begin();
}

centre_range full_centres(const fit_spec& spec, std::span<const double> x) {
    const auto n = static_cast<std::int64_t>(x.size());
    // Returning here keeps x.front() and x.back() below off an empty span.
    if (n == 0) return {};
    if (const auto h = point_half_width(spec)) {
        if (full_windows(n, *h) == 0) return {};
        return {*h, n - *h};
    }
    const double half = *spec.span * 0.5;
    const double x0 = x.front(), xn = x.back();
    // Both ends are half-open: for x = 0, 1, .. 10 and a span of 4, first is 2 and last is 9, so
    // centres 2 to 8 are full.
    const std::int64_t first = first_where(x, [&](double xi) { return xi - x0 < half; });
    const std::int64_t last = first_where(x, [&](double xi) { return xn - xi >= half; });
    if (first >= last) return {};
    return {first, last};
}

} // namespace

centre_plan plan_centres(const fit_spec& spec, std::span<const double> x) {
    const auto n = static_cast<std::int64_t>(x.size());
    centre_plan plan;
    plan.full = full_centres(spec, x);
    switch (spec.edges) {
    case edge_rule::none:
        plan.estimated = plan.full;
        break;
    case edge_rule::interp:
        // Without a full centre there is no polynomial for the edges to borrow, and anchor_of
        // would return an index that is no full centre.
        plan.estimated = plan.full.empty() ? centre_range{} : centre_range{0, n};
        break;
    case edge_rule::shrink:
        plan.estimated = {0, n};
        break;
    }
    return plan;
}

std::int64_t anchor_of(const fit_spec& spec, const centre_plan& plan, std::int64_t i) {
    if (spec.edges != edge_rule::interp) return i;
    if (i < plan.full.first) return plan.full.first;
    // full.last is one past the last full centre, so with full {2, 8} centre 9 is anchored at 7.
    if (i >= plan.full.last) return plan.full.last - 1;
    return i;
}

centre_window window_about(const fit_spec& spec, const points_view& view, std::int64_t a) {
    const std::int64_t begin = view.origin, end = view.end();
    if (const auto h = point_half_width(spec)) {
        // Compared as distances, so a half width near the largest integer does not overflow.
        const std::int64_t lo = *h > a - begin ? begin : a - *h;
        const std::int64_t hi = *h > end - 1 - a ? end - 1 : a + *h;
        return {lo, hi, a};
    }
    const double half = *spec.span * 0.5;
    const auto at = static_cast<std::size_t>(a - begin);
    const double xa = view.x[at];
    const auto left = view.x.first(at);
    // The right part starts at a itself, whose distance is 0, so hi is never below a.
    const auto right = view.x.subspan(at);
    const std::int64_t lo =
        begin +
        (std::partition_point(left.begin(), left.end(), [&](double xj) { return xa - xj > half; }) -
         left.begin());
    // The count includes a, hence a - 1: for x = 0, 1, 2, 3, 4, a = 2 and half = 1, two entries
    // pass and hi is 3.
    const std::int64_t hi = a - 1 +
                            (std::partition_point(right.begin(), right.end(),
                                                  [&](double xj) { return xj - xa <= half; }) -
                             right.begin());
    return {lo, hi, a};
}

} // namespace fit
