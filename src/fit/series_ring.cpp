// The ring's bookkeeping: which centres are ready, which points are still needed, and the
// copy of a batch's points.
#include "fit/series_ring.h"

#include "fit/centre_estimates.h"
#include "fit/slope_fit.h"

#include <algorithm>

namespace fit {

namespace {

// The multiple of exact_base_step at or below `at`.
std::int64_t exact_base(std::int64_t at) {
    const std::int64_t q = at / exact_base_step;
    return (q - (at % exact_base_step < 0 ? 1 : 0)) * exact_base_step;
}

// Whether every abscissa lies in [0, limit): below 2^53 the doubles of such a batch are its
// exact abscissae, and any two's difference is exact, as measured from a base (a batch with
// negative ones could hold a window whose differences the doubles round and a base does not).
bool all_from_zero_within(std::span<const std::int64_t> exact, std::int64_t limit) {
    return std::all_of(exact.begin(), exact.end(),
                       [=](std::int64_t e) { return e >= 0 && e < limit; });
}

bool is_exact(std::int64_t e) {
    return e > -exact_limit && e < exact_limit;
}

// From a to b along x: by the exact abscissae where both are exact, else by the doubles.
double apart(double xa, std::int64_t ea, double xb, std::int64_t eb) {
    return is_exact(ea) && is_exact(eb) ? static_cast<double>(eb - ea) : xb - xa;
}

// The first index of [lo, hi) where `holds` fails, it holding for those before.
template <class test>
std::int64_t first_failing(std::int64_t lo, std::int64_t hi, const test& holds) {
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (holds(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

// Where the doubles are exact they are the exact abscissae; else the centres of one base at a
// time, x measured from it: near it exact (a point past the exact ones by its double).
std::int64_t estimate_points(const fit_request& request, const points_view& view,
                             std::span<const std::int64_t> exact, const centre_plan& plan,
                             centre_range centres, double* value, double* error,
                             unsigned max_threads) {
    const std::int64_t first = centres.first, last = centres.last;
    if (exact.empty() || all_from_zero_within(exact, std::int64_t{1} << 53))
        return estimate_run(request, view, plan, first, last, value, error, max_threads);
    std::vector<double> local(exact.size());
    std::int64_t unsettled = 0;
    for (std::int64_t from = first; from < last;) {
        const auto exact_at = [&](std::int64_t i) {
            return exact[static_cast<std::size_t>(i - view.origin)];
        };
        // A clamped centre's base at the limit, so that no exact point's difference overflows.
        const auto base_of = [&](std::int64_t i) {
            return exact_base(std::clamp(exact_at(i), -exact_limit, exact_limit));
        };
        const std::int64_t base = base_of(from);
        std::int64_t to = from + 1;
        while (to < last && base_of(to) == base)
            ++to;
        // A point past the exact ones (a clamped stamp) by its double: chosen point by point,
        // never batch by batch, so that a centre's inputs do not depend on its batch.
        for (std::size_t j = 0; j < local.size(); ++j)
            local[j] = is_exact(exact[j]) ? static_cast<double>(exact[j] - base)
                                          : view.x[j] - static_cast<double>(base);
        unsettled += estimate_run(request, {local, view.y, view.origin}, plan, from, to,
                                  value + (from - first),
                                  error != nullptr ? error + (from - first) : nullptr, max_threads);
        from = to;
    }
    return unsettled;
}

std::int64_t estimate_batch(const ring_batch& batch, std::span<double> value,
                            std::span<double> error, unsigned max_threads) {
    const bool errors = batch.request.errors && !error.empty();
    double* errs = errors ? error.data() : nullptr;
    if (batch.request.schedule)
        return estimate_scheduled(batch.request, batch.view(), batch.exact, batch.centres,
                                  batch.series_size, value.data(), errs, max_threads);
    return estimate_points(batch.request, batch.view(), batch.exact, batch.plan, batch.centres,
                           value.data(), errs, max_threads);
}

std::int64_t estimate_piece(const fit_request& request, const ring_piece& piece,
                            const piece_store& store, std::span<double> value,
                            std::span<double> error, unsigned max_threads) {
    const bool errors = request.errors && !error.empty();
    const points_view view{std::span<const double>(store.x).subspan(piece.at, piece.size),
                           std::span<const double>(store.y).subspan(piece.at, piece.size),
                           piece.origin};
    const std::span<const std::int64_t> exact =
        piece.exact ? std::span<const std::int64_t>(store.exact).subspan(piece.at, piece.size)
                    : std::span<const std::int64_t>();
    double* errs = errors ? error.data() : nullptr;
    if (request.schedule)
        return estimate_scheduled(request, view, exact, piece.centres, piece.series_size,
                                  value.data(), errs, max_threads);
    return estimate_points(request, view, exact, piece.plan, piece.centres, value.data(), errs,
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

std::size_t series_ring::push(std::span<const double> x, std::span<const double> y,
                              std::span<const std::int64_t> exact) {
    if (finished_) return 0;
    std::size_t taken = std::min(x.size(), y.size());
    if (count_ == 0 && taken > 0 && !exact.empty()) exact_ = true;
    if (exact_) taken = std::min(taken, exact.size());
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
            if (exact_) {
                const std::int64_t before = k > 0 ? exact[k - 1] : (count_ > 0 ? e_.back() : 0);
                if (index > 0 && exact[k] < before) {
                    taken = k;
                    break;
                }
                if (index == 0) {
                    x0_ = x[0];
                    e0_ = exact[0];
                }
                if (full_first_ < 0 && apart(x0_, e0_, x[k], exact[k]) >= half) full_first_ = index;
                continue;
            }
            if (index == 0) x0_ = x[0];
            if (full_first_ < 0 && x[k] - x0_ >= half) full_first_ = index;
        }
    }
    if (taken == 1) { // the rows' sequencer pushes one point at a time
        x_.push_back(x[0]);
        y_.push_back(y[0]);
        if (exact_) e_.push_back(exact[0]);
    } else {
        x_.insert(x_.end(), x.begin(), x.begin() + static_cast<std::ptrdiff_t>(taken));
        y_.insert(y_.end(), y.begin(), y.begin() + static_cast<std::ptrdiff_t>(taken));
        if (exact_)
            e_.insert(e_.end(), exact.begin(), exact.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    count_ += static_cast<std::int64_t>(taken);
    if (request_.span && count_ > 0) {
        const double half = *request_.span * 0.5;
        while (complete_end_ < count_ && distance(complete_end_, count_ - 1) > half)
            ++complete_end_;
    }
    update_ready();
    return taken;
}

// The distance along x from point `from` to point `to`, both held: by the exact abscissae
// where the ring has them.
double series_ring::distance(std::int64_t from, std::int64_t to) const {
    const auto f = static_cast<std::size_t>(from - origin_),
               t = static_cast<std::size_t>(to - origin_);
    return exact_ ? apart(x_[f], e_[f], x_[t], e_[t]) : x_[t] - x_[f];
}

// The window about held point `a`, by the exact abscissae where the ring has them.
centre_window series_ring::window_of(std::int64_t a) const {
    if (!exact_ || !request_.span) return window_about(request_, held(), a);
    const double half = *request_.span * 0.5;
    const std::int64_t lo =
        first_failing(origin_, a, [&](std::int64_t j) { return distance(j, a) > half; });
    const std::int64_t end =
        first_failing(a, count_, [&](std::int64_t j) { return distance(a, j) <= half; });
    return {lo, end - 1, a};
}

void series_ring::finish() {
    if (finished_) return;
    finished_ = true;
    if (const auto h = point_half_width(request_)) {
        full_end_ = full_windows(count_, *h) > 0 ? count_ - *h : 0;
    } else if (count_ > 0) {
        // Every centre before complete_end_ is full; the rest are found from the last x.
        const double half = *request_.span * 0.5, last = x_.back();
        if (exact_) {
            full_end_ = first_failing(complete_end_, count_, [&](std::int64_t i) {
                return distance(i, count_ - 1) >= half;
            });
        } else {
            const auto from = x_.begin() + (complete_end_ - origin_);
            full_end_ = complete_end_ +
                        (std::partition_point(from, x_.end(),
                                              [&](double xi) { return last - xi >= half; }) -
                         from);
        }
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
        return take_count(batch, std::min(ready(), std::max(wanted, 2 * schedule_->widest() + 1)));
    const centre_plan p = plan();
    const std::int64_t first = next_;
    const centre_window head = window_of(anchor_of(request_, p, first));
    // At least one centre: a window of no point (about an infinite x) still moves on.
    return take_count(
        batch, std::min(ready(), std::max({wanted, head.hi - head.lo + 1, std::int64_t{1}})));
}

std::int64_t series_ring::take_exactly(ring_batch& batch, std::int64_t count) {
    count = std::min(count, ready());
    return count > 0 ? take_count(batch, count) : 0;
}

series_ring::taken_span series_ring::span_of(std::int64_t count) const {
    if (schedule_) return scheduled_span_of(count);
    const centre_plan p = plan();
    const std::int64_t first = next_;
    const centre_window head = window_of(anchor_of(request_, p, first));
    const std::int64_t last = first + count;
    const centre_window tail = window_of(anchor_of(request_, p, last - 1));
    return {p, first, last, std::min(first, head.lo), std::max(last - 1, tail.hi)};
}

// Hands out the `count` (from 1 to ready()) centres from next_.
std::int64_t series_ring::take_count(ring_batch& batch, std::int64_t count) {
    const taken_span t = span_of(count);
    batch.request = request_;
    batch.plan = t.plan;
    batch.centres = {t.first, t.last};
    batch.series_size = t.series_size;
    batch.origin = t.lo;
    batch.x.assign(x_.begin() + (t.lo - origin_), x_.begin() + (t.hi + 1 - origin_));
    batch.y.assign(y_.begin() + (t.lo - origin_), y_.begin() + (t.hi + 1 - origin_));
    if (exact_)
        batch.exact.assign(e_.begin() + (t.lo - origin_), e_.begin() + (t.hi + 1 - origin_));
    else
        batch.exact.clear();
    hand_out(t);
    return count;
}

std::int64_t series_ring::take_exactly(ring_piece& piece, piece_store& store, std::int64_t count) {
    count = std::min(count, ready());
    if (count <= 0) return 0;
    const taken_span t = span_of(count);
    piece.plan = t.plan;
    piece.centres = {t.first, t.last};
    piece.series_size = t.series_size;
    piece.origin = t.lo;
    piece.at = store.x.size();
    piece.size = static_cast<std::size_t>(t.hi + 1 - t.lo);
    store.x.insert(store.x.end(), x_.begin() + (t.lo - origin_), x_.begin() + (t.hi + 1 - origin_));
    store.y.insert(store.y.end(), y_.begin() + (t.lo - origin_), y_.begin() + (t.hi + 1 - origin_));
    piece.exact = exact_;
    if (exact_) {
        store.exact.resize(piece.at); // the store's exact abscissae stay beside its x
        store.exact.insert(store.exact.end(), e_.begin() + (t.lo - origin_),
                           e_.begin() + (t.hi + 1 - origin_));
    }
    hand_out(t);
    return count;
}

void series_ring::hand_out(const taken_span& t) {
    next_ = t.last;
    release();
}

// Drops the points no window still needs: those before the window of the next centre (with
// interp, of the centre before it, which may be the last full one the trailing edge takes).
// Once the series is whole, the next centre's own anchor says which: the centres after it
// may still come in several batches. They go once they are half of those held, however few:
// the row sequencer's 10^4 keys each hold a few points, not 64 dead ones.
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
        // The next centre's own point too: an edge centre's anchor under interp may lie far
        // from it (a span whose first full window comes late).
        if (centre >= origin_)
            keep = std::min(window_of(centre).lo, std::max(next_, origin_));
        else
            keep = origin_;
    }
    const std::int64_t dead = keep - origin_;
    const auto size = static_cast<std::int64_t>(x_.size());
    if (dead <= 0 || 2 * dead < size) return;
    x_.erase(x_.begin(), x_.begin() + dead);
    y_.erase(y_.begin(), y_.begin() + dead);
    if (exact_) e_.erase(e_.begin(), e_.begin() + dead);
    origin_ = keep;
}

} // namespace fit
