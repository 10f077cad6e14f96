// One reweighting step of robust_fit_basis.cpp's Tukey fit for eight windows side by side, each
// lane of a vector one window: its weighted moments (even and odd points two chains, added at
// the end, as the one-window path's two points a lane), the L D L' solve and the residuals, in
// the one-window order of operations, so each lane has the bits of its window alone.
#pragma once

#include "fit/simd/instruction_set.h"

#include <cstddef>
#include <vector>

namespace fit {

// Two vectors of AVX-512, so that the solves of one overlap those of the other.
inline constexpr int robust_lanes = 8;

// The sorting network's widest (windows of more points have their median by mad_near).
inline constexpr int robust_widest_network = 32;

// The lanes' points, point j a block of robust_lanes doubles for each of e (the residuals, in
// and out), kernel, v, root and T_1 .. T_(2 cols - 2) (T_0 is 1: no row); a lane's points past
// its own are all 0. to_u (1 / (scale c), 0 for the least-squares start) and g (the derivative
// rows, for the spread) go in; c, ok (the Gram matrix passed the bound), change (the largest
// |e_j - was_j|) and spread (g' G^-1 g, when asked) come out.
struct robust_block {
    int cols = 0;
    std::size_t points = 0; // even
    bool spread_wanted = false;
    std::vector<double> data;
    double to_u[robust_lanes] = {}, g[11][robust_lanes] = {};
    double c[11][robust_lanes] = {}, change[robust_lanes] = {}, spread[robust_lanes] = {};
    double sums[21][robust_lanes] = {}, right[11][robust_lanes] = {}; // between the phases
    long long ok[robust_lanes] = {};
    // The medians of |e| by a sorting network when wires is not 0 (16, 24 or 32, at least each
    // lane's count n of points): |e_j| of each lane, +inf past its n, sorted into `sorted`;
    // a lane with a NaN among them has `unsorted` set (its order statistics go by mad_near).
    int wires = 0;
    double n[robust_lanes] = {};
    double sorted[robust_widest_network][robust_lanes] = {};
    long long unsorted[robust_lanes] = {};

    std::size_t stride() const { return static_cast<std::size_t>(2 * cols + 2) * robust_lanes; }
    double* at(std::size_t j, int row) {
        return data.data() + j * stride() + static_cast<std::size_t>(row) * robust_lanes;
    }
};

// Rows of a point's block: robust_row_t + k - 1 holds T_k.
inline constexpr int robust_row_e = 0, robust_row_kernel = 1, robust_row_v = 2, robust_row_root = 3,
                     robust_row_t = 4;

// `set` must be supported; cols at most 11.
void robust_step(robust_block& block, instruction_set set);

} // namespace fit
