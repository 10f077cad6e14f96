// The slopes and their errors in vector lanes, laid out as the slope kernels of vector_fit.cpp
// (lane i one window after lane i - 1's): a first pass of the four sums, then a second of the
// residuals' squares while the window's entries are still in the cache. Each lane performs
// window_slope_error's operations in its order, so slope and error have the defining bits.
#include "fit/simd/kernels.h"

#include "fit/simd/lane_difference.h"

#include <cmath>

namespace fit::simd {

namespace {

// std::sqrt lane by lane (correctly rounded, as one double's).
template <class V>
[[gnu::always_inline]] inline void root(const V& v, V& out) {
    if constexpr (sizeof(V) == sizeof(double))
        out = std::sqrt(v);
    else
        for (int k = 0; k < width<V>; ++k)
            out[k] = std::sqrt(v[k]);
}

template <class V>
[[gnu::always_inline]] inline void load_at(const double* p, V& v) {
    std::memcpy(&v, p, sizeof v);
}

// `groups` groups of lanes, windows `first` on, each group with sums of its own so that the
// additions of different groups overlap while each sum takes its entries in order.
template <class V, int groups, class Difference>
[[gnu::always_inline]] inline void error_block(const error_windows& w, std::int64_t first) {
    constexpr std::int64_t lanes = sizeof(V) / sizeof(double);
    const std::int64_t half = (w.width - 1) / 2;
    V a[groups], b[groups], sum_x[groups], sum_y[groups], sum_xy[groups], sum_xx[groups];
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g) {
        sum_x[g] = sum_y[g] = sum_xy[g] = sum_xx[g] = V{};
        load_at(w.x + first + g * lanes + half, a[g]);
        load_at(w.y + first + g * lanes + half, b[g]);
    }
    for (std::int64_t j = 0; j < w.width; ++j) {
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g) {
            V x, y, u, v;
            load_at(w.x + first + g * lanes + j, x);
            load_at(w.y + first + g * lanes + j, y);
            Difference::difference(x, a[g], u);
            Difference::difference(y, b[g], v);
            sum_x[g] = sum_x[g] + u;
            sum_y[g] = sum_y[g] + v;
            sum_xy[g] = (u * v) + sum_xy[g];
            sum_xx[g] = (u * u) + sum_xx[g];
        }
    }
    const V n = V{} + static_cast<double>(w.width);
    V slope[groups], mean_u[groups], mean_v[groups], rss[groups];
    // The denominators wait in sum_xx, so the second pass holds no more vectors than it needs.
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g) {
        sum_xx[g] = sum_xx[g] - ((sum_x[g] * sum_x[g]) / n);
        slope[g] = (sum_xy[g] - ((sum_x[g] * sum_y[g]) / n)) / sum_xx[g];
        std::memcpy(w.slope + first + g * lanes, &slope[g], sizeof slope[g]);
        mean_u[g] = sum_x[g] / n;
        mean_v[g] = sum_y[g] / n;
        rss[g] = V{};
    }
    for (std::int64_t j = 0; j < w.width; ++j) {
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g) {
            V x, y, u, v;
            load_at(w.x + first + g * lanes + j, x);
            load_at(w.y + first + g * lanes + j, y);
            Difference::difference(x, a[g], u);
            Difference::difference(y, b[g], v);
            const V r = (v - mean_v[g]) - slope[g] * (u - mean_u[g]);
            rss[g] = (r * r) + rss[g];
        }
    }
    const V dof = V{} + static_cast<double>(w.width - 2);
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g) {
        V spread, scale;
        root(rss[g] / dof, spread);
        root(sum_xx[g], scale);
        const V error = spread / scale;
        std::memcpy(w.error + first + g * lanes, &error, sizeof error);
    }
}

// Whole blocks, single groups, then the last group shifted back to end at the last window
// (its overlapping windows get the same bits again); fewer windows than lanes one by one.
template <class V, int groups, class Difference = subtract>
[[gnu::always_inline]] inline void errors_all(const error_windows& w) {
    constexpr std::int64_t lanes = sizeof(V) / sizeof(double);
    std::int64_t i = 0;
    for (; i + groups * lanes <= w.count; i += groups * lanes)
        error_block<V, groups, Difference>(w, i);
    for (; i + lanes <= w.count; i += lanes)
        error_block<V, 1, Difference>(w, i);
    if (i == w.count) return;
    if (w.count >= lanes) {
        error_block<V, 1, Difference>(w, w.count - lanes);
        return;
    }
    for (; i < w.count; ++i)
        error_block<double, 1, subtract>(w, i);
}

} // namespace

// Two groups a block in every vector set (the portable doubles four, as the slope kernels'):
// the second pass holds six vectors a group, and four groups of AVX-512 measured no faster
// (bench/README.md, "The slopes' errors in their lanes").
void fit_windows_with_errors_portable(const error_windows& w) {
    errors_all<double, 4>(w);
}

#if defined(__x86_64__)
void fit_windows_with_errors_sse2(const error_windows& w) {
    errors_all<lanes2, 2>(w);
}
[[gnu::target("avx2,fma"), gnu::flatten]] void
fit_windows_with_errors_avx2(const error_windows& w) {
    errors_all<lanes4, 2, fused_subtract>(w);
}
[[gnu::target("avx512f,avx2,fma"), gnu::flatten]] void
fit_windows_with_errors_avx512(const error_windows& w) {
    if (w.count < 8) return errors_all<lanes4, 1, fused_subtract>(w);
    errors_all<lanes8, 2, fused_subtract>(w);
}
#endif

} // namespace fit::simd
