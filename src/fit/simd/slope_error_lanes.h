// Today's slopes with their classic standard errors, several windows in the lanes of one
// vector: each lane the defining operations of window_slope_error (defining_slope_error.h).
#pragma once

#include "fit/simd/instruction_set.h"

#include <cstdint>

namespace fit {

// Consecutive windows over raw entries as in window_run (vector_fit.h): window i takes
// entries i to i + width - 1 about entry i + (width - 1) / 2; its slope goes to slope[i] and
// its error to error[i].
struct error_windows {
    const double* x;
    const double* y;
    double* slope;
    double* error;
    std::int64_t count; // windows
    std::int64_t width; // entries in each window, odd
};

// Every window of `w` with the vectors of `set`, which must be supported. Reads only the
// entries of its windows and writes only the slopes and errors of 0 to count - 1.
void fit_windows_with_errors(const error_windows& w, instruction_set set);

} // namespace fit
