// The slope fit with a chosen vector width and thread count: what fit_slopes (slope_fit.h)
// does with its own choice, open to tests and benchmarks that must force one.
#pragma once

#include "fit/instruction_set.h"

#include <cstdint>
#include <span>

namespace fit {

// The threads worth using for `windows` windows of `width` entries: one for small work, at
// most max_threads (0: one per processor).
unsigned worker_count(std::int64_t windows, std::int64_t width, unsigned max_threads = 0);

// The slopes of fit_slopes, with the vectors of `set` (which must be supported) on `workers`
// threads, the calling one among them (0: worker_count's choice; fewer when the system has
// no more threads to give). Large work is handed out in chunks of consecutive windows.
void fit_slopes_with(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                     std::span<double> slopes, instruction_set set, unsigned workers);

} // namespace fit
