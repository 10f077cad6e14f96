// One series streamed through its windows: the points a streaming caller pushes, chunk by
// chunk, held only while a window still needs them, and the centres whose windows are
// whole handed out in batches that carry their own copy of the points they need.
//
// Reading side (one thread, cheap, sequential):
//     series_ring ring(request);         // request valid
//     ring.push(x_chunk, y_chunk);       // any chunk sizes, zero included
//     while (ring.take(batch, wanted))   // the ready centres, in centre order
//         ... hand `batch` to a worker ...
//     ring.finish();                     // the input's end: the last centres become ready
//     while (ring.take(batch, wanted)) ...
// Computing side (any thread, pure): estimate_batch(batch, value, error) writes the estimates
// of batch.centres, the same bits as estimate_series over the whole series gives those
// centres, whatever the chunks, the batches and the threads.
//
// Memory: the ring holds the points from the start of the oldest window still needed (for
// interp, the last handed-out full centre's, kept for the trailing edge) to the last point
// pushed, so it grows with one window plus the centres pushed but not yet taken, never with
// the series. A window wider than the data holds the data seen and no more. Each batch
// copies its centres' points plus one window of overlap: take at least a window of centres
// (take does so by itself) and the copies cost at most about twice the points.
//
// Exact abscissae: a caller whose x are integer counts (time stamps in nanoseconds) beyond
// 2^53, where the doubles are rounded, pushes the exact counts beside them. The ring then
// measures every distance by them, and a batch carries them, fitted about a base near each
// centre (exact_base_step), so that a window's differences are exact while it reaches less
// than 2^53 - exact_base_step from its centre. The fit's bits depend only on the differences
// (it measures every window from its own points), so they are those of the doubles wherever
// these are exact.
//
// A request with a window schedule (window_schedule.h) fits each centre at its own rung's
// window, the bits of estimate_local: a centre is ready once its own window is whole, the
// ring holds two of the widest rung's windows before the next centre, and under edges none
// a centre near an end whose own window does not fit, between two that do, is NaN.
#pragma once

#include "fit/centre_plan.h"
#include "fit/fit_request.h"
#include "fit/window_schedule.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fit {

// Everything the estimates of a run of consecutive centres read.
struct ring_batch {
    fit_request request;
    centre_plan plan;                // the full centres as known when the batch was taken
    centre_range centres;            // the centres to estimate, indices into the series
    std::int64_t origin = 0;         // the series index of x[0] and y[0]
    std::vector<double> x, y;        // every point of the centres' windows, and the centres
    std::vector<std::int64_t> exact; // beside x when the ring was given them, else none
    // With a window schedule (request.schedule): the series' points, once it has ended.
    std::int64_t series_size = unbounded;

    points_view view() const { return {x, y, origin}; }
    // The abscissa of centre i (one of `centres`), the x a front end writes beside it.
    double centre_x(std::int64_t i) const { return x[static_cast<std::size_t>(i - origin)]; }
    std::int64_t centre_exact(std::int64_t i) const {
        return exact[static_cast<std::size_t>(i - origin)];
    }
};

// The bases of exact abscissae: a centre's window is fitted about the multiple of this below
// the centre (2^51, so that a window reaching 2^53 - 2^51 from its centre, 78 days of
// nanoseconds, stays exact).
inline constexpr std::int64_t exact_base_step = std::int64_t{1} << 51;
// Exact abscissae lie strictly within +-exact_limit, so that any two differ by a 64-bit
// count; one at it stands for a point further out, measured by its double.
inline constexpr std::int64_t exact_limit = std::int64_t{1} << 62;

// value[k] (and error[k], when error is not empty and the request asks for errors) = the
// estimate of centre batch.centres.first + k, for k < batch.centres.size(); value (and a
// non-empty error) hold at least that many entries. NaN as estimate_series gives it. At most
// max_threads threads (0: one per processor); the bits do not depend on them. Returns how
// many of the estimates come from robust windows that did not settle.
std::int64_t estimate_batch(const ring_batch& batch, std::span<double> value,
                            std::span<double> error, unsigned max_threads = 1);

// A ring_batch whose points sit in a store shared with others (a row plan's, many series'
// centres a chunk without an allocation each): store entries at .. at + size - 1 are the
// series indices origin on.
struct ring_piece {
    centre_plan plan;
    centre_range centres;
    std::int64_t origin = 0;
    std::size_t at = 0, size = 0;
    std::uint32_t request_index = 0;      // the caller's: which of its requests the ring has
    bool exact = false;                   // its exact abscissae in the store's `exact`
    std::int64_t series_size = unbounded; // as ring_batch's
};

// The points of pieces one after another; `exact` beside x up to the last piece that has them.
struct piece_store {
    std::vector<double> x, y;
    std::vector<std::int64_t> exact;
    void clear() {
        x.clear();
        y.clear();
        exact.clear();
    }
};

// estimate_batch of the piece, its points read from the store it was taken into.
std::int64_t estimate_piece(const fit_request& request, const ring_piece& piece,
                            const piece_store& store, std::span<double> value,
                            std::span<double> error, unsigned max_threads = 1);

// The estimates of centres `centres` of `view` (exact: its exact abscissae, or none; see
// above), value[k] and error[k] (null: none) centre centres.first + k's.
std::int64_t estimate_points(const fit_request& request, const points_view& view,
                             std::span<const std::int64_t> exact, const centre_plan& plan,
                             centre_range centres, double* value, double* error,
                             unsigned max_threads);

// The same under a window schedule (request.schedule): each run of centres on one rung
// fitted at that rung's window, as estimate_local gives them, in a series of series_size
// points (unbounded: not ended yet).
std::int64_t estimate_scheduled(const fit_request& request, const points_view& view,
                                std::span<const std::int64_t> exact, centre_range centres,
                                std::int64_t series_size, double* value, double* error,
                                unsigned max_threads);

class series_ring {
  public:
    explicit series_ring(const fit_request& request); // request valid

    // Appends the points (x[k], y[k]), k < min(x.size(), y.size()); returns how many were
    // taken: all of them, except that a span window takes x non-decreasing and stops before
    // the first point whose x is below the last one taken (or NaN). None after finish.
    // `exact`: the exact abscissae beside x (see above), from the first push on or never; a
    // span then stops at the first that goes back.
    std::size_t push(std::span<const double> x, std::span<const double> y,
                     std::span<const std::int64_t> exact = {});

    // No more points: the centres at the end of the series become ready.
    void finish();

    // Fills `batch` (its vectors reused) with the next ready centres, in centre order: at
    // most max(wanted, the points of the next centre's window) of them; returns how many
    // (0: none is ready now, the batch untouched).
    std::int64_t take(ring_batch& batch, std::int64_t wanted);
    // The same for exactly min(count, ready()) centres, for a caller that hands out only the
    // centres whose lines it can write now.
    std::int64_t take_exactly(ring_batch& batch, std::int64_t count);
    // The same into a piece, its points appended to the store.
    std::int64_t take_exactly(ring_piece& piece, piece_store& store, std::int64_t count);

    std::int64_t ready() const { return ready_end_ > next_ ? ready_end_ - next_ : 0; }
    // Finished, and every centre that gets an estimate handed out.
    bool done() const { return finished_ && ready() == 0; }
    std::int64_t points_seen() const { return count_; }
    std::int64_t points_held() const { return static_cast<std::int64_t>(x_.size()); }
    // The next centre to hand out: those before it were handed out or get no estimate.
    std::int64_t next_centre() const { return next_; }
    bool finished() const { return finished_; }
    const fit_request& request() const { return request_; }
    // Asks the memory for the points held, ahead of a take (the row sequencer takes 10^4
    // keys' rings in turn at a chunk's end, each ring's points a cache miss).
    void prefetch() const {
        __builtin_prefetch(x_.data());
        __builtin_prefetch(y_.data());
    }
    // The x of point i, one still held (from next_centre() on, at least).
    double x_at(std::int64_t i) const { return x_[static_cast<std::size_t>(i - origin_)]; }
    bool has_exact() const { return exact_; }
    std::int64_t exact_at(std::int64_t i) const {
        return e_[static_cast<std::size_t>(i - origin_)];
    }

  private:
    // The centres first .. last - 1 taken and the points lo .. hi their windows read.
    struct taken_span {
        centre_plan plan;
        std::int64_t first, last, lo, hi;
        std::int64_t series_size = unbounded; // under a schedule, once the series has ended
    };
    void update_ready();
    taken_span span_of(std::int64_t count) const;
    std::int64_t take_count(ring_batch& batch, std::int64_t count);
    void hand_out(const taken_span& t);
    void release();
    points_view held() const { return {x_, y_, origin_}; }
    centre_window window_of(std::int64_t a) const;
    double distance(std::int64_t from, std::int64_t to) const;
    centre_plan plan() const;
    // The same under a window schedule (each centre at its own rung's window).
    void update_ready_scheduled();
    taken_span scheduled_span_of(std::int64_t count) const;
    std::int64_t first_estimated() const;

    fit_request request_;
    std::vector<double> x_, y_;   // points origin_ .. count_ - 1
    std::vector<std::int64_t> e_; // their exact abscissae, with exact_
    bool exact_ = false;
    std::int64_t origin_ = 0;
    std::int64_t count_ = 0;
    bool finished_ = false;
    std::int64_t next_ = 0;      // the next centre to hand out
    std::int64_t ready_end_ = 0; // centres next_ .. ready_end_ - 1 are ready
    // A span's bookkeeping: the first x, the first full centre (-1 while unknown), the first
    // centre without a point beyond its reach yet, and the end of the full centres once the
    // series has ended.
    double x0_ = 0;
    std::int64_t e0_ = 0;
    std::int64_t full_first_ = -1;
    std::int64_t complete_end_ = 0;
    std::int64_t full_end_ = unbounded;
    const window_schedule* schedule_ = nullptr; // request_'s, if any
};

} // namespace fit
