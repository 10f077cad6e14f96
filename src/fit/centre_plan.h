// Which centres of a series get an estimate and through which window: the edge rules and
// the windows of points or of x span, in one place for the whole series and the ring.
#pragma once

#include "fit/fit_spec.h"

#include <cstdint>
#include <limits>
#include <span>

namespace fit {

// Half-open ranges of centres (indices into the series).
struct centre_range {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t size() const { return last > first ? last - first : 0; }
    bool empty() const { return last <= first; }
};

// The centres that get an estimate, and the full ones: those whose whole window lies in the
// data (points: h <= i < n - h; spans: x_i - x_0 >= S / 2 and x_last - x_i >= S / 2, with
// the differences rounded as doubles). With edges interp a centre before (after) the full
// ones takes the first (last) full centre's polynomial. `full.last` may be unbounded (a
// stream not yet at its end: every centre it hands out from there on is full).
struct centre_plan {
    centre_range estimated;
    centre_range full;
};

inline constexpr std::int64_t unbounded = std::numeric_limits<std::int64_t>::max();

// The plan of the whole series x (non-decreasing for a span).
centre_plan plan_centres(const fit_spec& spec, std::span<const double> x);

// The points a run of centres is computed from: entries origin .. origin + x.size() - 1 of
// the series. It holds every point of every window it is asked for and no point beyond the
// series, so a window clipped to it is the window clipped to the data.
struct points_view {
    std::span<const double> x;
    std::span<const double> y;
    std::int64_t origin = 0;
    std::int64_t end() const { return origin + static_cast<std::int64_t>(x.size()); }
};

// The window of one estimate: the points lo .. hi (inclusive) fitted about `anchor`, the
// centre itself or, for an edge centre under interp, the nearest full one.
struct centre_window {
    std::int64_t lo;
    std::int64_t hi;
    std::int64_t anchor;
};

// The anchor of centre i under the plan.
std::int64_t anchor_of(const fit_spec& spec, const centre_plan& plan, std::int64_t i);

// The window about centre a (its own window, clipped to the view): points a - h .. a + h, or
// the run of points around a with |x_j - x_a| <= S / 2.
centre_window window_about(const fit_spec& spec, const points_view& view, std::int64_t a);

} // namespace fit
