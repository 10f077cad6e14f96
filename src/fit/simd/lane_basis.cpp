// window_basis's moments and weights, eight windows at a time: one vector of eight lanes
// (AVX-512), two of four (AVX2) or four of two (SSE2). Every step is the one-window step lane
// by lane: the range of du (without NaN the same in any order), t = (du - m) * (1 / h), the
// Chebyshev recurrence, each moment and the estimate one chain in ascending j, the Gram
// matrix's solve in window_basis's own template, on the lanes' vectors. The count of columns is a
// template argument, so the recurrence's values stay in registers.
#include "fit/simd/kernels.h"

#include "fit/window_poly.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace fit::simd {

namespace {

using lanes2 = double __attribute__((vector_size(16)));
using lanes4 = double __attribute__((vector_size(32)));
using lanes8 = double __attribute__((vector_size(64)));

template <class V>
inline constexpr int width = sizeof(V) / sizeof(double);

template <class V>
[[gnu::always_inline]] inline void load(const double* p, V& v) {
    std::memcpy(&v, p, sizeof v);
}
template <class V>
[[gnu::always_inline]] inline void store(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}
template <class V>
[[gnu::always_inline]] inline void splat(double d, V& v) {
    for (int k = 0; k < width<V>; ++k)
        v[k] = d;
}

template <class V>
struct bits_for;
template <>
struct bits_for<lanes2> {
    using type = long long __attribute__((vector_size(16)));
};
template <>
struct bits_for<lanes4> {
    using type = long long __attribute__((vector_size(32)));
};
template <>
struct bits_for<lanes8> {
    using type = long long __attribute__((vector_size(64)));
};
template <class V>
using bits = typename bits_for<V>::type;

// T_0 .. T_(C - 1) at t, as chebyshev_values.
// Lane by lane: a = b where the comparison `take` holds.
template <class V>
[[gnu::always_inline]] inline void select(V& a, const V& b, const bits<V>& take) {
    a = (V)(((bits<V>)b & take) | ((bits<V>)a & ~take));
}

template <class V, int C>
[[gnu::always_inline]] inline void chebyshev(const V& t, const V& one, V (&out)[C]) {
    out[0] = one;
    if constexpr (C > 1) out[1] = t;
    const V twice = t + t;
#pragma GCC unroll 24
    for (int k = 2; k < C; ++k)
        out[k] = twice * out[k - 1] - out[k - 2];
}

// Among the points of positive weight (all of them without weights).
template <class V>
bool lane_has_distinct(const double* d, const double* weight, std::int64_t n, int lane,
                       int wanted) {
    double seen[16];
    int count = 0;
    for (std::int64_t j = 0; j < n && count < wanted; ++j) {
        if (weight && !(weight[j * width<V> + lane] > 0)) continue;
        const double value = d[j * width<V> + lane];
        bool known = false;
        for (int k = 0; k < count && !known; ++k)
            known = seen[k] == value;
        if (!known) seen[count++] = value;
    }
    return count >= wanted;
}

// kernel_weights, lane by lane: K(|d| / reach), 0 beyond 1 (every t 0 where reach is 0).
template <class V>
[[gnu::always_inline]] inline void kernel_lanes(kernel_kind kernel, const double* d, const V& reach,
                                                std::int64_t n, double* weight) {
    constexpr int L = width<V>;
    V zero = {}, one;
    splat(1.0, one);
    for (std::int64_t j = 0; j < n; ++j) {
        V dj;
        load(d + j * L, dj);
        V t = (V)((bits<V>)dj & 0x7fffffffffffffffLL) / reach;
        select(t, zero, !(reach > zero));
        V w = one;
        switch (kernel) {
        case kernel_kind::uniform:
            w = one;
            break;
        case kernel_kind::triangular:
            w = one - t;
            break;
        case kernel_kind::epanechnikov:
            w = one - t * t;
            break;
        case kernel_kind::tricube: {
            const V inner = one - t * t * t;
            w = inner * inner * inner;
            break;
        }
        }
        select(w, zero, !(t <= one));
        store(weight + j * L, w);
    }
}

template <class V, int cols, bool weighted>
[[gnu::always_inline]] inline void estimate_group(const basis_windows& bw, lane_scratch& scratch,
                                                  int first) {
    constexpr int L = width<V>;
    constexpr int moments = 2 * cols - 1;
    const std::int64_t n = bw.n;
    scratch.a.resize(static_cast<std::size_t>(n * L));
    double* const t_of = scratch.a.data();
    const double* const x = bw.x + first;
    const double* const y = bw.y + first;
    V xc, yc, one;
    load(x + bw.centre, xc);
    load(y + bw.centre, yc);
    splat(1.0, one);
    // The differences and their range, in four running minima and maxima.
    V lo[4], hi[4];
    for (int k = 0; k < 4; ++k) {
        splat(HUGE_VAL, lo[k]);
        splat(-HUGE_VAL, hi[k]);
    }
    const auto take = [&](std::int64_t j, V& least, V& most) {
        V xj;
        load(x + j, xj);
        const V d = xj - xc;
        store(t_of + j * L, d);
        select(least, d, d < least);
        select(most, d, most < d);
    };
    std::int64_t j = 0;
    for (; j + 4 <= n; j += 4) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            take(j + k, lo[k], hi[k]);
    }
    for (int k = 0; j + k < n; ++k)
        take(j + k, lo[k], hi[k]);
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{0, 2}}) {
        select(lo[a], lo[b], lo[b] < lo[a]);
        select(hi[a], hi[b], hi[a] < hi[b]);
    }
    // The kernel's weights, and the count of points of positive weight.
    if constexpr (weighted) scratch.w.resize(static_cast<std::size_t>(n * L));
    double* const weight = weighted ? scratch.w.data() : nullptr;
    std::int64_t positive[L];
    for (int k = 0; k < L; ++k)
        positive[k] = n;
    if constexpr (weighted) {
        V reach;
        for (int k = 0; k < L; ++k)
            reach[k] = bw.span_reach > 0 ? bw.span_reach : std::max(-lo[0][k], hi[0][k]);
        kernel_lanes<V>(bw.kernel, t_of, reach, n, scratch.w.data());
        for (int k = 0; k < L; ++k) {
            positive[k] = 0;
            for (std::int64_t i = 0; i < n; ++i)
                positive[k] += scratch.w[i * L + k] > 0;
        }
    }
    basis_outcome outcome[L];
    V r, mid, half;
    for (int k = 0; k < L; ++k) {
        half[k] = (hi[0][k] - lo[0][k]) * 0.5;
        mid[k] = (lo[0][k] + hi[0][k]) * 0.5;
        outcome[k] = positive[k] < cols || !lane_has_distinct<V>(t_of, weight, n, k, cols)
                         ? basis_outcome::none
                     : !(half[k] > 0) || !std::isfinite(half[k]) || !std::isfinite(mid[k])
                         ? basis_outcome::by_qr
                         : basis_outcome::fitted;
        r[k] = outcome[k] == basis_outcome::fitted ? 1 / half[k] : 1;
    }
    // The moments.
    V m[moments] = {};
    for (std::int64_t i = 0; i < n; ++i) {
        V d;
        load(t_of + i * L, d);
        const V t = (d - mid) * r;
        store(t_of + i * L, t);
        V values[moments];
        chebyshev<V, moments>(t, one, values);
        if constexpr (weighted) {
            V wi;
            load(weight + i * L, wi);
            m[0] = m[0] + wi;
#pragma GCC unroll 24
            for (int k = 1; k < moments; ++k)
                m[k] = m[k] + wi * values[k];
        } else {
#pragma GCC unroll 24
            for (int k = 1; k < moments; ++k)
                m[k] = m[k] + values[k];
        }
    }
    // The solve, lane by lane as window_basis's.
    if constexpr (!weighted) m[0] = V{} + static_cast<double>(n);
    basis_solve<V> solve;
    solve.factor(m, cols);
    V z[cols], spread;
    // The centre, du = 0, on the scaled abscissa.
    solve.weights_at(bw.derivative, (V{} - mid) * r, z, spread);
    for (int k = 0; k < L; ++k) {
        if (outcome[k] != basis_outcome::fitted) continue;
        bool finite = true;
        for (int q = 0; q < moments; ++q)
            finite = finite && std::isfinite(m[q][k]);
        if (!finite || !solve.pivots_pass(k)) outcome[k] = basis_outcome::by_qr;
    }
    // The weights and their sum against the differences of y; for the errors, the sums
    // b_k = sum_j T_k(t_j) v_j beside them.
    V acc = {}, b[cols] = {};
    const bool errors = bw.error != nullptr;
    for (std::int64_t i = 0; i < n; ++i) {
        V t, yi;
        load(t_of + i * L, t);
        load(y + i, yi);
        V values[cols];
        chebyshev<V, cols>(t, one, values);
        V w = z[0];
#pragma GCC unroll 12
        for (int k = 1; k < cols; ++k)
            w = w + z[k] * values[k];
        const V v = yi - yc;
        V kv = v;
        if constexpr (weighted) {
            V wi;
            load(weight + i * L, wi);
            w = wi * w;
            kv = wi * v;
        }
        acc = acc + w * v;
        if (errors) {
#pragma GCC unroll 12
            for (int k = 0; k < cols; ++k)
                b[k] = b[k] + values[k] * kv;
        }
    }
    // The residual sum of squares, as window_basis::residual_squares.
    V rss = {};
    if (errors) {
        V c[cols];
        solve.solve(b, c);
        for (std::int64_t i = 0; i < n; ++i) {
            V t, yi;
            load(t_of + i * L, t);
            load(y + i, yi);
            V values[cols];
            chebyshev<V, cols>(t, one, values);
            V fit = c[0];
#pragma GCC unroll 12
            for (int k = 1; k < cols; ++k)
                fit = fit + c[k] * values[k];
            const V r = (yi - yc) - fit;
            V kr = r;
            if constexpr (weighted) {
                V wi;
                load(weight + i * L, wi);
                kr = wi * r;
            }
            rss = rss + kr * r;
        }
    }
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (int k = 0; k < L; ++k) {
        const std::int64_t dof = positive[k] - cols;
        bw.outcome[first + k] = outcome[k];
        double& out = bw.value[first + k];
        const bool fitted = outcome[k] == basis_outcome::fitted;
        if (!fitted)
            out = nan;
        else if (bw.derivative == 0)
            out = yc[k] + acc[k];
        else
            out = unscale(acc[k], half[k], bw.derivative);
        if (errors)
            bw.error[first + k] =
                !fitted || dof <= 0
                    ? nan
                    : unscale(std::sqrt(rss[k] / static_cast<double>(dof) * spread[k]), half[k],
                              bw.derivative);
    }
}

template <class V, int cols>
[[gnu::always_inline]] inline void estimate_width(const basis_windows& bw, lane_scratch& scratch) {
    for (int first = 0; first < poly_lanes; first += width<V>)
        if (bw.kernel == kernel_kind::uniform)
            estimate_group<V, cols, false>(bw, scratch, first);
        else
            estimate_group<V, cols, true>(bw, scratch, first);
}

template <class V>
[[gnu::always_inline]] inline void estimate_all(const basis_windows& bw, lane_scratch& scratch) {
    switch (bw.order) {
    case 0:
        return estimate_width<V, 1>(bw, scratch);
    case 1:
        return estimate_width<V, 2>(bw, scratch);
    case 2:
        return estimate_width<V, 3>(bw, scratch);
    case 3:
        return estimate_width<V, 4>(bw, scratch);
    case 4:
        return estimate_width<V, 5>(bw, scratch);
    case 5:
        return estimate_width<V, 6>(bw, scratch);
    case 6:
        return estimate_width<V, 7>(bw, scratch);
    case 7:
        return estimate_width<V, 8>(bw, scratch);
    case 8:
        return estimate_width<V, 9>(bw, scratch);
    case 9:
        return estimate_width<V, 10>(bw, scratch);
    default:
        return estimate_width<V, 11>(bw, scratch);
    }
}

} // namespace

[[gnu::flatten]] void estimate_basis_lanes_portable(const basis_windows& bw,
                                                    lane_scratch& scratch) {
    estimate_all<lanes2>(bw, scratch);
}

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::flatten]] void estimate_basis_lanes_avx2(const basis_windows& bw,
                                                                     lane_scratch& scratch) {
    estimate_all<lanes4>(bw, scratch);
}

[[gnu::target("avx512f"), gnu::flatten]] void estimate_basis_lanes_avx512(const basis_windows& bw,
                                                                          lane_scratch& scratch) {
    estimate_all<lanes8>(bw, scratch);
}
#endif

} // namespace fit::simd
