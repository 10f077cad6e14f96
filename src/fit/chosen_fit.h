// The slope fit with a vector width and a thread count chosen by the caller, for the tests
// and benchmarks that must hold one fixed: fit_slopes (slope_fit.h) makes its own choice.
#pragma once

#include "fit/simd/instruction_set.h"

#include <cstdint>
#include <span>

namespace fit {

// The slopes of fit_slopes, with the vectors of `set` (which must be supported) on `workers`
// threads, the calling one among them (0: fit_slopes' own choice of threads).
void fit_slopes_with(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                     std::span<double> slopes, instruction_set set, unsigned workers);

} // namespace fit
