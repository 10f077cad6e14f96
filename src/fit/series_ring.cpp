// The ring's bookkeeping: which centres are ready, which points are still needed, and the
// copy of a batch's points.
#include "fit/series_ring.h"

#include "fit/centre_estimates.h"
#include "fit/slope_fit.h"

#include <algorithm>

namespace fit {

std::int64_t estimate_batch(const ring_batch& batch, std::span<double> value,
                            std::span<double> error, unsigned max_threads) {
    if (batch.request.schedule) return estimate_scheduled(batch, value, error, max_threads);
    const bool errors = batch.request.errors && !error.empty();
    return estimate_run(batch.request, batch.view(), batch.plan, batch.centres.first,
                        batch.centres.last, value.data(), errors ? error.data() : nullptr,
                        max_threads);
}

series_ring::series_ring(const fit_request& request)
    : request_(request), schedule_(request.schedule.get()) {
    if (schedule_) {
        next_ = first_estimated();
        return;
    }
    if (const auto h = point_half_width(request_))
        if (request_.edges == edge_rule::none) next_ = *h; // the first full centre
}

std::size_t series_ring::push(std::span<const double> x, std::span<const double> y) {
    if (finished_) return 0;
    std::size_t taken = std::min(x.size(), y.size());
    if (request_.span) {
        const double half = *request_.span * 0.5;
        for (std::size_t k = 0; k < taken; ++k) {
            const std::int64_t index = count_ + static_cast<std::int64_t>(k);
            const double previous = k > 0 ? x[k - 1] : (count_ > 0 ? x_.back() : x[0]);
            // Written so that NaN stops the points too.
            if (!(x[k] >= previous)) {
                taken = k;
                break;
            }
            if (index == 0) x0_ = x[0];
            if (full_first_ < 0 && x[k] - x0_ >= half) full_first_ = index;
        }
    }
    if (taken == 1) { // the rows' sequencer pushes one point at a time
        x_.push_back(x[0]);
        y_.push_back(y[0]);
    } else {
        x_.insert(x_.end(), x.begin(), x.begin() + static_cast<std::ptrdiff_t>(taken));
        y_.insert(y_.end(), y.begin(), y.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    count_ += static_cast<std::int64_t>(taken);
    if (request_.span && count_ > 0) {
        const double half = *request_.span * 0.5, last = x_.back();
        while (complete_end_ < count_ && last - x_[complete_end_ - origin_] > half)
            ++complete_end_;
    }
    update_ready();
    return taken;
}

void series_ring::finish() {
    if (finished_) return;
    finished_ = true;
    if (const auto h = point_half_width(request_)) {
        full_end_ = full_windows(count_, *h) > 0 ? count_ - *h : 0;
    } else if (count_ > 0) {
        // Every centre before complete_end_ is full; the rest are found from the last x.
        const double half = *request_.span * 0.5, last = x_.back();
        const auto from = x_.begin() + (complete_end_ - origin_);
        full_end_ =
            complete_end_ +
            (std::partition_point(from, x_.end(), [&](double xi) { return last - xi >= half; }) -
             from);
    } else {
        full_end_ = 0;
    }
    update_ready();
}

centre_plan series_ring::plan() const {
    centre_plan p;
    if (const auto h = point_half_width(request_))
        p.full = {*h, full_end_};
    else
        p.full = {full_first_ < 0 ? unbounded : full_first_, full_end_};
    p.estimated = {next_, ready_end_};
    return p;
}

void series_ring::update_ready() {
    if (schedule_) {
        update_ready_scheduled();
        return;
    }
    std::int64_t end = 0;
    const bool ends = finished_;
    if (const auto h = point_half_width(request_)) {
        const bool full = full_windows(count_, *h) > 0;
        // Centres up to count - h - 1 have their whole window (count - h, tested as h < count).
        const std::int64_t whole = *h < count_ ? count_ - *h : 0;
        switch (request_.edges) {
        case edge_rule::none:
            end = full ? whole : 0;
            break;
        case edge_rule::interp:
            end = full ? (ends ? count_ : whole) : 0;
            break;
        case edge_rule::shrink:
            end = ends ? count_ : whole;
            break;
        }
    } else {
        const bool known = full_first_ >= 0;
        switch (request_.edges) {
        case edge_rule::none:
            if (known) {
                next_ = std::max(next_, full_first_);
                end = ends ? full_end_ : complete_end_;
            }
            break;
        case edge_rule::interp:
            if (known && full_first_ < (ends ? full_end_ : complete_end_))
                end = ends ? count_ : complete_end_;
            break;
        case edge_rule::shrink:
            end = ends ? count_ : complete_end_;
            break;
        }
    }
    ready_end_ = std::max(ready_end_, end);
}

std::int64_t series_ring::take(ring_batch& batch, std::int64_t wanted) {
    if (ready() == 0) return 0;
    if (schedule_)
        return take_scheduled(batch,
                              std::min(ready(), std::max(wanted, 2 * schedule_->widest() + 1)));
    const centre_plan p = plan();
    const points_view all = held();
    const std::int64_t first = next_;
    const centre_window head = window_about(request_, all, anchor_of(request_, p, first));
    // At least one centre: a window of no point (about an infinite x) still moves on.
    return take_count(
        batch, std::min(ready(), std::max({wanted, head.hi - head.lo + 1, std::int64_t{1}})));
}

std::int64_t series_ring::take_exactly(ring_batch& batch, std::int64_t count) {
    count = std::min(count, ready());
    return count > 0 ? take_count(batch, count) : 0;
}

// Hands out the `count` (from 1 to ready()) centres from next_.
std::int64_t series_ring::take_count(ring_batch& batch, std::int64_t count) {
    if (schedule_) return take_scheduled(batch, count);
    const centre_plan p = plan();
    const points_view all = held();
    const std::int64_t first = next_;
    const centre_window head = window_about(request_, all, anchor_of(request_, p, first));
    const std::int64_t last = first + count;
    const centre_window tail = window_about(request_, all, anchor_of(request_, p, last - 1));
    const std::int64_t lo = std::min(first, head.lo);
    const std::int64_t hi = std::max(last - 1, tail.hi);
    batch.request = request_;
    batch.plan = p;
    batch.centres = {first, last};
    batch.origin = lo;
    batch.x.assign(x_.begin() + (lo - origin_), x_.begin() + (hi + 1 - origin_));
    batch.y.assign(y_.begin() + (lo - origin_), y_.begin() + (hi + 1 - origin_));
    next_ = last;
    release();
    return count;
}

// Drops the points no window still needs: those before the window of the next centre (with
// interp, of the centre before it, which may be the last full one the trailing edge takes).
// Once the series is whole, the next centre's own anchor says which: the centres after it
// may still come in several batches.
void series_ring::release() {
    std::int64_t keep = count_;
    if (schedule_ && !done()) {
        // Every window left lies within two of the widest rung's before the next centre (an
        // interp edge's anchor is a window from its centre).
        keep = std::clamp(next_ - 2 * schedule_->widest() - 1, origin_, count_);
    } else if (!done() && count_ > 0) {
        const std::int64_t centre =
            finished_ ? anchor_of(request_, plan(), next_)
                      : std::min(count_ - 1, request_.edges == edge_rule::interp
                                                 ? std::max<std::int64_t>(0, next_ - 1)
                                                 : next_);
        if (centre >= origin_)
            keep = window_about(request_, held(), centre).lo;
        else
            keep = origin_;
    }
    const std::int64_t dead = keep - origin_;
    const auto size = static_cast<std::int64_t>(x_.size());
    if (dead <= 0 || (dead < 64 && dead < size) || 2 * dead < size) return;
    x_.erase(x_.begin(), x_.begin() + dead);
    y_.erase(y_.begin(), y_.begin() + dead);
    origin_ = keep;
}

} // namespace fit
