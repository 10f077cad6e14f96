// The ring under a window schedule: each centre ready, copied and fitted at its own rung's
// window, a run of centres on one rung at a time.
#include "fit/series_ring.h"

#include "fit/centre_estimates.h"
#include "fit/slope_fit.h"

#include <algorithm>
#include <limits>

namespace fit {

namespace {

fit_request at_width(const fit_request& request, std::int64_t half) {
    fit_request out = request;
    out.schedule.reset();
    out.half_width = half;
    return out;
}

// The full centres of a rung's window in a series of n points (unbounded: not ended yet).
centre_range full_of(std::int64_t half, std::int64_t n) {
    if (n == unbounded) return {half, unbounded};
    if (full_windows(n, half) == 0) return {};
    return {half, n - half};
}

// The centres of [a, b) on a rung of that full range that get an estimate.
centre_range estimated_of(edge_rule edges, centre_range full, std::int64_t a, std::int64_t b) {
    switch (edges) {
    case edge_rule::none:
        return {std::max(a, full.first), std::min(b, full.last)};
    case edge_rule::interp:
        return full.empty() ? centre_range{a, a} : centre_range{a, b};
    case edge_rule::shrink:
        break;
    }
    return {a, b};
}

} // namespace

std::int64_t estimate_scheduled(const fit_request& request, const points_view& view,
                                std::span<const std::int64_t> exact, centre_range centres,
                                std::int64_t series_size, double* value, double* error,
                                unsigned max_threads) {
    const window_schedule& s = *request.schedule;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::int64_t first = centres.first, last = centres.last;
    std::int64_t unsettled = 0;
    if (last <= first) return 0;
    for (std::size_t k = s.run_of(first);; ++k) {
        const std::int64_t a = std::max(first, s.run_first[k]);
        const std::int64_t b = std::min(last, s.run_end(k));
        const std::int64_t h = s.half_width_of_run(k);
        centre_plan plan;
        plan.full = full_of(h, series_size);
        const centre_range est = estimated_of(request.edges, plan.full, a, b);
        plan.estimated = est;
        for (std::int64_t i = a; i < b; ++i)
            if (i < est.first || i >= est.last) {
                value[i - first] = nan;
                if (error != nullptr) error[i - first] = nan;
            }
        if (!est.empty())
            unsettled += estimate_points(
                at_width(request, h), view, exact, plan, est, value + (est.first - first),
                error != nullptr ? error + (est.first - first) : nullptr, max_threads);
        if (b == last) break;
    }
    return unsettled;
}

// Under edges none the first centre whose own window fits at the start; else the first.
std::int64_t series_ring::first_estimated() const {
    if (request_.edges != edge_rule::none) return 0;
    for (std::size_t k = 0; k < schedule_->run_first.size(); ++k) {
        const std::int64_t at = std::max(schedule_->run_first[k], schedule_->half_width_of_run(k));
        if (at < schedule_->run_end(k)) return at;
    }
    return 0;
}

void series_ring::update_ready_scheduled() {
    const window_schedule& s = *schedule_;
    if (finished_) {
        std::int64_t end = count_;
        if (request_.edges == edge_rule::none) {
            // The last centre whose own window fits at the end, and those before it.
            end = 0;
            for (std::size_t k = count_ > 0 ? s.run_of(count_ - 1) + 1 : 0; k-- > 0 && end == 0;) {
                const std::int64_t h = s.half_width_of_run(k);
                const std::int64_t lo = std::max(s.run_first[k], h);
                const std::int64_t hi = std::min(s.run_end(k), count_ - h);
                if (hi > lo) end = hi;
            }
        }
        ready_end_ = std::max(ready_end_, end);
        return;
    }
    // Centre i is ready once its own window is whole (i + h < count), and under interp its
    // rung's first full window too (2h < count), which an edge centre before it reads.
    std::int64_t i = ready_end_;
    for (std::size_t k = s.run_of(i); i < count_; ++k) {
        const std::int64_t h = s.half_width_of_run(k);
        if (request_.edges == edge_rule::interp && 2 * h >= count_) break;
        const std::int64_t end = std::min(s.run_end(k), count_ - h);
        if (end <= i) break;
        i = end;
        if (i < s.run_end(k)) break;
    }
    ready_end_ = std::max(ready_end_, i);
}

// The `count` (from 1 to ready()) centres from next_ and their points: the union of their
// own windows (an interp edge's, its anchor's).
series_ring::taken_span series_ring::scheduled_span_of(std::int64_t count) const {
    const window_schedule& s = *schedule_;
    const std::int64_t first = next_, last = first + count;
    const std::int64_t n = finished_ ? count_ : unbounded;
    const points_view all = held();
    std::int64_t lo = first, hi = last - 1;
    for (std::size_t k = s.run_of(first);; ++k) {
        const std::int64_t a = std::max(first, s.run_first[k]);
        const std::int64_t b = std::min(last, s.run_end(k));
        const fit_request r = at_width(request_, s.half_width_of_run(k));
        centre_plan p;
        p.full = full_of(*r.half_width, n);
        if (!p.full.empty() || request_.edges != edge_rule::interp) {
            lo = std::min(lo, window_about(r, all, anchor_of(r, p, a)).lo);
            hi = std::max(hi, window_about(r, all, anchor_of(r, p, b - 1)).hi);
        }
        if (b == last) break;
    }
    return {{{first, last}, {}}, first, last, lo, hi, n};
}

} // namespace fit
