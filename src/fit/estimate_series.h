// The estimates of a whole series held in memory: the entry point of in-memory callers.
#pragma once

#include "fit/centre_plan.h"
#include "fit/fit_request.h"

#include <cstdint>
#include <span>

namespace fit {

// The centres of x that get an estimate under `request` (valid; x non-decreasing for a span):
// none: the full ones; interp: every centre when there is a full one, else none; shrink:
// every centre.
centre_range estimated_centres(const fit_request& request, std::span<const double> x);

// value[i] (and error[i]) for every centre i in [first, last): its estimate, or NaN when it
// gets none (outside estimated_centres, or a window with fewer than order + 1 distinct x;
// an error is also NaN with no more points than order + 1). Requires x.size() == y.size()
// == value.size(), error empty or of that size too (empty: no errors written even when
// request.errors), first <= last <= x.size(). Calls over any split of the centres into runs
// give the same bits as one call, as do any max_threads (0: one thread per processor).
// Returns how many of the estimates come from robust windows that did not settle.
std::int64_t estimate_centres(const fit_request& request, std::span<const double> x,
                              std::span<const double> y, std::int64_t first, std::int64_t last,
                              std::span<double> value, std::span<double> error,
                              unsigned max_threads = 0);

// estimate_centres over every centre.
std::int64_t estimate_series(const fit_request& request, std::span<const double> x,
                             std::span<const double> y, std::span<double> value,
                             std::span<double> error, unsigned max_threads = 0);

} // namespace fit
