// The estimates of a run of centres from the points that hold their windows: a pure
// function of the request, the points and the plan, whichever way the centres are batched.
#pragma once

#include "fit/centre_plan.h"
#include "fit/fit_request.h"

#include <cstdint>

namespace fit {

// value[k] (and error[k] when error is not null and the request asks for errors) = the estimate
// of centre first + k, for the centres first .. last - 1, all of which must be in
// plan.estimated and have their windows (and anchors' windows) inside `view`. Today's slope
// fit (is_slope_fit) goes through fit_slopes and gives its bits; every other request the
// least-squares polynomial of window_poly.h (weighted_window.h for a weighted request). At most
// max_threads threads (0: one per processor), fewer for small work; the bits do not depend on
// them. Returns how many of the estimates come from robust windows that did not settle.
std::int64_t estimate_run(const fit_request& request, const points_view& view,
                          const centre_plan& plan, std::int64_t first, std::int64_t last,
                          double* value, double* error, unsigned max_threads);

// estimate_run through the window's polynomial alone, never fit_slopes: what the slope fit
// falls back on where its sums would leave the normal doubles.
std::int64_t estimate_run_by_windows(const fit_request& request, const points_view& view,
                                     const centre_plan& plan, std::int64_t first, std::int64_t last,
                                     double* value, double* error, unsigned max_threads);

} // namespace fit
