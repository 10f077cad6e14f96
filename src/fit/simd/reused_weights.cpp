// Sixteen windows at once, four vectors of four lanes (or their halves on SSE2), each lane
// one window in the one-window order: v = y_j - y_c, sum = sum + w_j * v. The portable kernel
// is built everywhere; the AVX2 one only for x86-64.
#include "fit/simd/kernels.h"

#include <cstring>

namespace fit::simd {

namespace {

using lanes4 = double __attribute__((vector_size(32)));
using bits4 = long long __attribute__((vector_size(32)));

constexpr int groups = reuse_lanes / 4;

// By reference, so no call passes AVX vectors in registers from code compiled without AVX
// (before it is inlined).
[[gnu::always_inline]] inline void load(const double* p, lanes4& v) {
    std::memcpy(&v, p, sizeof v);
}

[[gnu::always_inline]] inline bool sum_all(const reuse_block& b) {
    lanes4 xc[groups], yc[groups], sum[groups];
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
        long long dj;
        std::memcpy(&dj, &b.du[j], sizeof dj);
        const bits4 want = {dj, dj, dj, dj};
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g) {
            lanes4 xj, yj;
            load(b.x + 4 * g + j, xj);
            load(b.y + 4 * g + j, yj);
            const lanes4 d = xj - xc[g];
            differ |= (bits4)d != want;
            sum[g] = sum[g] + w * (yj - yc[g]);
        }
    }
    for (int k = 0; k < 4; ++k)
        if (differ[k] != 0) return false;
    std::memcpy(b.sum, sum, sizeof sum);
    return true;
}

// window_poly's dot, lane by lane, of a broadcast column against the lanes' column.
[[gnu::always_inline]] inline void dot_lanes(const double* a, const double* b, std::int64_t count,
                                             lanes4& out) {
    lanes4 s[8] = {};
    for (std::int64_t i = 0; i < count; ++i) {
        const double ai = a[i];
        const lanes4 as = {ai, ai, ai, ai};
        lanes4 bi;
        load(b + 4 * i, bi);
        s[i % 8] = s[i % 8] + as * bi;
    }
    out = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

[[gnu::always_inline]] inline void residuals_all(const reuse_residuals& r,
                                                 std::vector<double>& scratch) {
    const std::int64_t n = r.n;
    scratch.resize(static_cast<std::size_t>(4 * n));
    double* const res = scratch.data();
    for (int g = 0; g < groups; ++g) {
        lanes4 yc;
        load(r.y + 4 * g + r.centre, yc);
        for (std::int64_t j = 0; j < n; ++j) {
            lanes4 yj;
            load(r.y + 4 * g + j, yj);
            const lanes4 v = yj - yc;
            std::memcpy(res + 4 * j, &v, sizeof v);
        }
        for (int k = 0; k < r.columns; ++k) {
            const double* const v = r.reflectors[k];
            lanes4 product;
            dot_lanes(v + k, res + 4 * k, n - k, product);
            const double b = r.betas[k];
            const lanes4 tau = lanes4{b, b, b, b} * product;
            for (std::int64_t j = k; j < n; ++j) {
                const double vj = v[j];
                lanes4 rj;
                load(res + 4 * j, rj);
                rj = rj - tau * lanes4{vj, vj, vj, vj};
                std::memcpy(res + 4 * j, &rj, sizeof rj);
            }
        }
        lanes4 squares = {};
        const std::int64_t c = r.columns;
        {
            lanes4 s[8] = {};
            for (std::int64_t i = 0; i < n - c; ++i) {
                lanes4 ri;
                load(res + 4 * (c + i), ri);
                s[i % 8] = s[i % 8] + ri * ri;
            }
            squares = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
        }
        std::memcpy(r.squares + 4 * g, &squares, sizeof squares);
    }
}

} // namespace

void residuals_reused_portable(const reuse_residuals& r, std::vector<double>& scratch) {
    residuals_all(r, scratch);
}

bool sum_reused_portable(const reuse_block& b) {
    return sum_all(b);
}

// The sums here go four lanes wide at most: a processor with AVX-512 runs them with AVX2
// (the dispatch table says so; is_supported asks for both).
#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::flatten]] void residuals_reused_avx2(const reuse_residuals& r,
                                                                 std::vector<double>& scratch) {
    residuals_all(r, scratch);
}

[[gnu::target("avx2"), gnu::flatten]] bool sum_reused_avx2(const reuse_block& b) {
    return sum_all(b);
}
#endif

} // namespace fit::simd
