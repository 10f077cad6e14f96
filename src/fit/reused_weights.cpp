// Sixteen windows at once, four vectors of four lanes (or their halves on SSE2), each lane
// one window in the one-window order: v = y_j - y_c, sum = sum + w_j * v.
#include "fit/reused_weights.h"

#include <cstring>

namespace fit {

namespace {

using lanes4 = double __attribute__((vector_size(32)));
using bits4 = long long __attribute__((vector_size(32)));

// With 16 lanes this is four groups; lane k of group g is window 4 * g + k, so g = 2, k = 1 is
// window 9.
constexpr int groups = reuse_lanes / 4;

// By reference, so no call passes AVX vectors in registers from code compiled without AVX
// (before it is inlined).
[[gnu::always_inline]] inline void load(const double* p, lanes4& v) {
    // A copy rather than a cast pointer, because windows start at consecutive doubles and so
    // mostly off a 32-byte boundary.
    std::memcpy(&v, p, sizeof v);
}

// Step j reads the sixteen consecutive entries from x + j, one per window, so x and y must each
// hold n + 15 entries.
[[gnu::always_inline]] inline bool sum_all(const reuse_block& b) {
    lanes4 xc[groups], yc[groups], sum[groups];
    // One mask serves all four groups, since a mismatch in a single window already refuses the
    // whole block.
    bits4 differ{};
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g) {
        load(b.x + 4 * g + b.centre, xc[g]);
        load(b.y + 4 * g + b.centre, yc[g]);
        sum[g] = lanes4{};
    }
    for (std::int64_t j = 0; j < b.n; ++j) {
        // Splats, not 0 + value, which would turn -0 into +0.
        const double wj = b.w[j];
        const lanes4 w = {wj, wj, wj, wj};
        // The differences are compared as integers: a double comparison would let -0 match +0 and
        // would refuse a NaN with the same bits.
        long long dj;
        std::memcpy(&dj, &b.du[j], sizeof dj);
        const bits4 want = {dj, dj, dj, dj};
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g) {
            lanes4 xj, yj;
            load(b.x + 4 * g + j, xj);
            load(b.y + 4 * g + j, yj);
            const lanes4 d = xj - xc[g];
            // A lane that differs yields all ones, and the OR keeps it set through the later
            // steps; the loop runs to the end without a branch.
            differ |= (bits4)d != want;
            sum[g] = sum[g] + w * (yj - yc[g]);
        }
    }
    for (int k = 0; k < 4; ++k)
        if (differ[k] != 0) return false;
    // Reached only when every difference matched, so a refused block leaves b.sum unwritten.
    std::memcpy(b.sum, sum, sizeof sum);
    return true;
}

bool sum_sse2(const reuse_block& b) {
    return sum_all(b);
}

[[gnu::target("avx2"), gnu::flatten]] bool sum_avx2(const reuse_block& b) {
    return sum_all(b);
}

} // namespace

bool sum_reused(const reuse_block& b, instruction_set set) {
    return set == instruction_set::avx2 ? sum_avx2(b) : sum_sse2(b);
}

} // namespace fit
