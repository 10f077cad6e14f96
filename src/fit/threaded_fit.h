// The window fits shared among threads: how many are worth starting, and the fit of a run
// of windows on that many.
#pragma once

#include "fit/simd/instruction_set.h"
#include "fit/simd/vector_fit.h"

#include <cstdint>

namespace fit {

// The threads worth using for `windows` windows of `width` entries: one for small work, as
// many as the square root of the work in thread starts for more, at most max_threads (0: one
// per processor).
unsigned worker_count(std::int64_t windows, std::int64_t width, unsigned max_threads = 0);

// Fits every window of `w` with the vectors of `set` (which must be supported) on `workers`
// threads, the calling one among them (fewer when the system has no more threads to give),
// handing them out in chunks of consecutive windows.
void fit_on_threads(const window_run& w, instruction_set set, unsigned workers);

} // namespace fit
