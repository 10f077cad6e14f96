// The window fits on one thread, several windows in the lanes of one vector. Each lane
// performs its window's operations in the defining order (defining_fit.h), so every slope is
// bit for bit the defining one.
#pragma once

#include "fit/simd/instruction_set.h"

#include <cstdint>

namespace fit {

// Consecutive windows over raw entries: window i sums entries i to i + width - 1 of x and y,
// in that order, as differences from its centre entry i + (width - 1) / 2, and its slope goes
// to slope[i]. The width is odd, 2 * half_width + 1, and is the formula's divisor.
struct window_run {
    const double* x;
    const double* y;
    double* slope;
    std::int64_t count; // windows
    std::int64_t width; // entries in each window
};

// Fits every window of `w` with the vectors of `set`, which must be supported. Reads only the
// entries of its windows and writes only slope[0] to slope[count - 1].
void fit_windows(const window_run& w, instruction_set set);

} // namespace fit
