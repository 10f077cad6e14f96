// The estimates of consecutive centres whose windows repeat one factorisation (evenly
// spaced data): each lane checks its window's differences against the factored ones bit for
// bit and sums its weights against its y differences, in the order of the one-window path.
#pragma once

#include "fit/simd/instruction_set.h"

#include <cstdint>
#include <vector>

namespace fit {

// Lane k (k < reuse_lanes) is the window of n entries from x + k, y + k, its centre entry
// `centre` of them; the factored differences are du[0 .. n) and the weights w[0 .. n).
struct reuse_block {
    const double* x;
    const double* y;
    std::int64_t centre;
    std::int64_t n;
    const double* du;
    const double* w;
    double* sum; // reuse_lanes sums: lane k's sum_j w_j (y_j - y_centre), j ascending
};

inline constexpr std::int64_t reuse_lanes = 16;

// Fills b.sum and returns true when every lane's x_j - x_centre has the bits of du_j; false
// otherwise (b.sum then holds nothing of use). `set` must be supported.
bool sum_reused(const reuse_block& b, instruction_set set);

// The residual sums of squares of the reuse_lanes windows of `b` (whose differences match):
// Q' v by the factorisation's reflections (reflector(k), beta(k) of window_poly), then the
// squares of the rows below R, each in window_poly's order.
struct reuse_residuals {
    const double* y;
    std::int64_t centre;
    std::int64_t n;
    int columns;
    const double* const* reflectors; // columns of them
    const double* betas;
    double* squares; // reuse_lanes of them
};

void residuals_reused(const reuse_residuals& r, std::vector<double>& scratch, instruction_set set);

} // namespace fit
