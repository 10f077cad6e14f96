// The moving-window least-squares slope.
#pragma once

#include <cstdint>

namespace tool {

// The centres of the full windows: first_centre() to last_centre(), none when first is past
// last. Worked out in 64 bits, so no window size overflows.
std::int64_t first_centre();
std::int64_t last_centre();

// The least-squares slope of the window centred on entry c, fitted about its centre point
// (x_table(c), y_table(c)): its sums of the differences from that point formed afresh from 0
// in ascending order of entries, each product rounded before it is added.
double window_slope(std::int64_t c);

// Fits every full window and stores its slope in slope_table(c), one window after another
// with window_slope: the definition of the slopes, which the fast path must match bit for bit.
void compute_slopes_reference();

// Fits every full window and stores its slope in slope_table(c): the same bits as
// compute_slopes_reference, through the fast path of slope_kernel_fast.h.
void compute_slopes();

} // namespace tool
