// window_basis's moments and weights, eight windows at a time: one vector of eight lanes
// (AVX-512), two of four (AVX2) or four of two (SSE2). Every step is the one-window step lane
// by lane: the range of du (without NaN the same in any order), t = (du - m) * (1 / h), the
// Chebyshev recurrence, each moment and the estimate one chain in ascending j, the Gram
// matrix's solve in window_basis's own template, on the lanes' vectors. The count of columns is a
// template argument, so the recurrence's values stay in registers.
#include "fit/simd/kernels.h"
#include "fit/simd/lane_vectors.h"

#include "fit/window_poly.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace fit::simd {

namespace {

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

// At one point: T_0 .. T_(cols - 1) of its stored t, sum = c_0 + c_1 T_1 + ... in ascending
// k, and v = y - y_c.
template <class V, int cols>
[[gnu::always_inline]] inline void point_sum(const double* t_at, const double* y_at, const V& yc,
                                             const V& one, const V* c, V (&values)[cols], V& sum,
                                             V& v) {
    V t, yi;
    load(t_at, t);
    load(y_at, yi);
    chebyshev<V, cols>(t, one, values);
    sum = c[0];
#pragma GCC unroll 12
    for (int k = 1; k < cols; ++k)
        sum = sum + c[k] * values[k];
    v = yi - yc;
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
        V t;
        absolute(dj, t);
        t = t / reach;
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
    const std::int64_t n = bw.lanes.n;
    scratch.a.resize(static_cast<std::size_t>(n * L));
    double* const t_of = scratch.a.data();
    const double* const x = bw.lanes.x + first;
    const double* const y = bw.lanes.y + first;
    V xc, yc, one;
    load(x + bw.lanes.centre, xc);
    load(y + bw.lanes.centre, yc);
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
        outcome[k] =
            positive[k] < cols || !has_distinct(t_of + k, n, cols, L, weight ? weight + k : nullptr)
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
    solve.weights_at(bw.lanes.derivative, (V{} - mid) * r, z, spread);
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
    const bool errors = bw.lanes.error != nullptr;
    for (std::int64_t i = 0; i < n; ++i) {
        V values[cols], w, v;
        point_sum<V, cols>(t_of + i * L, y + i, yc, one, z, values, w, v);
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
            V values[cols], fit, v;
            point_sum<V, cols>(t_of + i * L, y + i, yc, one, c, values, fit, v);
            const V r = v - fit;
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
        double& out = bw.lanes.value[first + k];
        const bool fitted = outcome[k] == basis_outcome::fitted;
        if (!fitted)
            out = nan;
        else if (bw.lanes.derivative == 0)
            out = yc[k] + acc[k];
        else
            out = unscale(acc[k], half[k], bw.lanes.derivative);
        if (errors)
            bw.lanes.error[first + k] =
                !fitted || dof <= 0
                    ? nan
                    : unscale(std::sqrt(rss[k] / static_cast<double>(dof) * spread[k]), half[k],
                              bw.lanes.derivative);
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

// estimate_width at the request's count of columns, each count its own instance.
template <class V, int... order>
[[gnu::always_inline]] inline void by_columns(const basis_windows& bw, lane_scratch& scratch,
                                              std::integer_sequence<int, order...>) {
    ((bw.lanes.order == order ? estimate_width<V, order + 1>(bw, scratch) : void()), ...);
}

template <class V>
[[gnu::always_inline]] inline void estimate_all(const basis_windows& bw, lane_scratch& scratch) {
    by_columns<V>(bw, scratch, std::make_integer_sequence<int, max_order + 1>{});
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
