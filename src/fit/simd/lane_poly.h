// Windows factored side by side: each lane of a vector one window, doing the operations of
// window_poly.h (factor, the weights at the centre, their sum against the y differences)
// in their order, so each estimate has the bits of the one-window path.
#pragma once

#include "fit/simd/instruction_set.h"

#include <cstdint>
#include <vector>

namespace fit {

// Windows per call: one vector of eight on AVX-512, two of four on AVX2, four of two on the
// portable path (and SSE2). Every width does each lane's scalar operations in the same order
// and never fuses a product with an addition, so all give the same bits.
inline constexpr std::int64_t poly_lanes = 8;

// Lane k (k < poly_lanes) is the window of n entries from x + k, y + k, its centre entry
// `centre` of them, fitted with a polynomial of degree `order`; value[k] receives the
// derivative-th derivative at the centre (NaN for a window without a fit), and error[k],
// when error is not null, its standard error (NaN also without a residual to measure).
struct lane_windows {
    const double* x;
    const double* y;
    std::int64_t centre;
    std::int64_t n;
    int order;
    int derivative;
    double* value;
    double* error;
};

// What the lanes keep between calls, so no call allocates once it has grown.
struct lane_scratch {
    std::vector<double> a, w, r;
};

// `set` must be supported.
void estimate_lanes(const lane_windows& windows, lane_scratch& scratch, instruction_set set);

} // namespace fit
