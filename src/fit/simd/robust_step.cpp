// robust_step.h's step in vectors of two (portable, SSE2's width), four (AVX2) or eight
// (AVX-512) lanes: the eight lanes in groups of the vector's width, each group the one-window
// operations of robust_fit_basis.cpp lane by lane (weighted_step, small_solve, basis_residuals).
#include "fit/simd/robust_step.h"
#include "fit/simd/lane_vectors.h"
#include "fit/window_basis.h"

#include <cmath>
#include <utility>

namespace fit {

namespace {

using simd::bits;
using simd::width;

// small_solve's L D L' of the Gram matrix G_ik = (M_(i+k) + M_|i-k|) / 2, lane by lane; a lane
// whose pivot fails the bound or is not finite (d - d is then not 0) is cleared in `ok`.
template <class V, int Cols>
struct lane_solve {
    V l[Cols][Cols], d[Cols], inverse[Cols];

    void factor(const V* m, const V& one, bits<V>& ok) {
        const V half = one * 0.5;
        for (int k = 0; k < Cols; ++k) {
            V dk = (m[2 * k] + m[0]) * half;
            for (int q = 0; q < k; ++q)
                dk = dk - l[k][q] * (l[k][q] * d[q]);
            const V least = ((m[2 * k] + m[0]) * half) * least_pivot_share;
            ok = ok & (dk > least) & (dk - dk == one - one);
            d[k] = dk;
            inverse[k] = one / dk;
            for (int i = k + 1; i < Cols; ++i) {
                V sum = (m[i + k] + m[i - k]) * half;
                for (int q = 0; q < k; ++q)
                    sum = sum - l[i][q] * (l[k][q] * d[q]);
                l[i][k] = sum * inverse[k];
            }
        }
    }

    void forward(const V* b, V* y) const {
        for (int k = 0; k < Cols; ++k) {
            V sum = b[k];
            for (int q = 0; q < k; ++q)
                sum = sum - l[k][q] * y[q];
            y[k] = sum;
        }
    }

    void solve(const V* b, V* c) const {
        V y[Cols];
        forward(b, y);
        for (int k = Cols - 1; k >= 0; --k) {
            V sum = y[k] * inverse[k];
            for (int q = k + 1; q < Cols; ++q)
                sum = sum - l[q][k] * c[q];
            c[k] = sum;
        }
    }

    // By reference, as lane_vectors.h's helpers, so no wide vector is returned in registers.
    void spread(const V* g, const V& zero, V& sum) const {
        V y[Cols];
        sum = zero;
        forward(g, y);
        for (int k = 0; k < Cols; ++k)
            sum = sum + y[k] * (y[k] * inverse[k]);
    }
};

// One point's share of the moments m and right-hand sides b, as weighted_step's.
template <class V, int Cols>
[[gnu::always_inline]] inline void add_point(const double* p, const V& to_u, const V& one,
                                             V (&m)[2 * Cols - 1], V (&b)[Cols]) {
    constexpr int L = robust_lanes;
    V e, kernel, v, t;
    simd::load(p + robust_row_e * L, e);
    simd::load(p + robust_row_kernel * L, kernel);
    simd::load(p + robust_row_v * L, v);
    const V u = e * to_u;
    const V root = one - u * u; // sqrt of the biweight
    // root > 0 exactly where |u| < 1: u u rounds below 1 exactly where |u| is below 1 (and a
    // NaN fails both), so this is weighted_step's test.
    const V zero = one - one;
    const V w = root > zero ? kernel * (root * root) : zero;
    const V wv = w * v;
    // T_0 is 1 at every point of the window and w 0 at the others: w T_0 is w.
    m[0] = m[0] + w;
    b[0] = b[0] + wv;
#pragma GCC unroll 21
    for (int k = 1; k < 2 * Cols - 1; ++k) {
        simd::load(p + (robust_row_t + k - 1) * L, t);
        m[k] = m[k] + w * t;
        if (k < Cols) b[k] = b[k] + wv * t;
    }
}

// Batcher's odd-even merge sort of robust_widest_network (a power of 2) wires without the
// comparators that touch a wire from N on: those wires hold +inf throughout, so every such
// comparator leaves them as they are.
struct comparator {
    int low, high;
};
template <int N>
struct network {
    // Batcher's count for 32 wires; built at compile time, so more wires would not compile.
    comparator pairs[191] = {};
    int count = 0;
    constexpr network() {
        constexpr int W = robust_widest_network;
        for (int p = 1; p < W; p *= 2)
            for (int k = p; k >= 1; k /= 2)
                for (int j = k % p; j + k < W; j += 2 * k)
                    for (int i = 0; i < k && i + j + k < W; ++i)
                        if ((i + j) / (2 * p) == (i + j + k) / (2 * p) && i + j + k < N)
                            pairs[count++] = {i + j, i + j + k};
    }
};

// |e_j| of the lanes' points sorted, +inf past each lane's n; a NaN marks the lane unsorted.
// Without NaN the sorted values are the lanes' order statistics, which nth_element gives.
template <class V, int N>
[[gnu::always_inline]] inline void sort_group(robust_block& block, int lane) {
    static constexpr network<N> net;
    const std::size_t stride = block.stride();
    V a[N], count, inf, at, zero;
    simd::load(&block.n[lane], count);
    simd::splat(HUGE_VAL, inf);
    simd::splat(0.0, zero);
    bits<V> bad = zero != zero;
#pragma GCC unroll 32
    for (int j = 0; j < N; ++j) {
        a[j] = inf;
        if (static_cast<std::size_t>(j) >= block.points) continue;
        V e;
        simd::load(block.data.data() + lane + static_cast<std::size_t>(j) * stride, e);
        simd::absolute(e, e);
        simd::splat(static_cast<double>(j), at);
        simd::select(a[j], e, at < count);
        bad = bad | (a[j] != a[j]);
    }
#pragma GCC unroll 200
    for (int k = 0; k < net.count; ++k) {
        const V x = a[net.pairs[k].low], y = a[net.pairs[k].high];
        const bits<V> less = y < x;
        a[net.pairs[k].low] = less ? y : x;
        a[net.pairs[k].high] = less ? x : y;
    }
#pragma GCC unroll 32
    for (int j = 0; j < N; ++j)
        simd::store(&block.sorted[j][lane], a[j]);
    simd::store(reinterpret_cast<double*>(&block.unsorted[lane]), (V)bad);
}

template <class V>
[[gnu::always_inline]] inline void sort_lanes(robust_block& block) {
    for (int lane = 0; lane < robust_lanes; lane += width<V>) {
        if (block.wires == 16) sort_group<V, 16>(block, lane);
        if (block.wires == 24) sort_group<V, 24>(block, lane);
        if (block.wires == robust_widest_network) sort_group<V, robust_widest_network>(block, lane);
    }
}

// The weighted moments and right-hand sides of the lanes [lane, lane + width), as
// weighted_step's: even and odd points each their own chain, added at the end.
template <class V, int Cols>
[[gnu::always_inline]] inline void moments_group(robust_block& block, int lane) {
    constexpr int moments = 2 * Cols - 1;
    const std::size_t stride = block.stride(), points = block.points;
    V one, to_u;
    simd::splat(1.0, one);
    simd::load(&block.to_u[lane], to_u);
    const V zero = one - one;
    V even_m[moments], odd_m[moments], even_b[Cols], odd_b[Cols];
    for (int k = 0; k < moments; ++k)
        even_m[k] = odd_m[k] = zero;
    for (int k = 0; k < Cols; ++k)
        even_b[k] = odd_b[k] = zero;
    const double* p = block.data.data() + lane;
    for (std::size_t j = 0; j < points; j += 2) {
        add_point<V, Cols>(p + j * stride, to_u, one, even_m, even_b);
        add_point<V, Cols>(p + (j + 1) * stride, to_u, one, odd_m, odd_b);
    }
    for (int k = 0; k < moments; ++k)
        simd::store(&block.sums[k][lane], even_m[k] + odd_m[k]);
    for (int k = 0; k < Cols; ++k)
        simd::store(&block.right[k][lane], even_b[k] + odd_b[k]);
}

// The solve of the lanes [lane, lane + width): c, ok and (when asked) the spread.
template <class V, int Cols>
[[gnu::always_inline]] inline void solve_group(robust_block& block, int lane) {
    constexpr int moments = 2 * Cols - 1;
    V one, m[moments], right[Cols], c[Cols];
    simd::splat(1.0, one);
    for (int k = 0; k < moments; ++k)
        simd::load(&block.sums[k][lane], m[k]);
    for (int k = 0; k < Cols; ++k)
        simd::load(&block.right[k][lane], right[k]);
    lane_solve<V, Cols> solve{};
    bits<V> ok = (one == one);
    solve.factor(m, one, ok);
    solve.solve(right, c);
    simd::store(reinterpret_cast<double*>(&block.ok[lane]), (V)ok);
    for (int k = 0; k < Cols; ++k)
        simd::store(&block.c[k][lane], c[k]);
    if (!block.spread_wanted) return;
    V g[Cols], spread;
    for (int k = 0; k < Cols; ++k)
        simd::load(&block.g[k][lane], g[k]);
    solve.spread(g, one - one, spread);
    simd::store(&block.spread[lane], spread);
}

// basis_residuals of the lanes [lane, lane + width): e_j = root_j (v_j - sum_k c_k T_k(t_j))
// and the largest move.
template <class V, int Cols>
[[gnu::always_inline]] inline void residuals_group(robust_block& block, int lane) {
    constexpr int L = robust_lanes;
    const std::size_t stride = block.stride(), points = block.points;
    V c[Cols], change;
    for (int k = 0; k < Cols; ++k)
        simd::load(&block.c[k][lane], c[k]);
    simd::splat(0.0, change);
    double* q = block.data.data() + lane;
    for (std::size_t j = 0; j < points; ++j, q += stride) {
        V fit = c[0], t, v, root, before, moved;
#pragma GCC unroll 11
        for (int k = 1; k < Cols; ++k) {
            simd::load(q + (robust_row_t + k - 1) * L, t);
            fit = fit + c[k] * t;
        }
        simd::load(q + robust_row_v * L, v);
        simd::load(q + robust_row_root * L, root);
        simd::load(q + robust_row_e * L, before);
        const V r = root * (v - fit);
        simd::store(q + robust_row_e * L, r);
        simd::absolute(r - before, moved);
        change = change < moved ? moved : change;
    }
    simd::store(&block.change[lane], change);
}

// Each phase for every group before the next, so the groups' solves (chains of divisions)
// overlap one another.
template <class V, int Cols>
[[gnu::always_inline]] inline void step_lanes(robust_block& block) {
    for (int lane = 0; lane < robust_lanes; lane += width<V>)
        moments_group<V, Cols>(block, lane);
    for (int lane = 0; lane < robust_lanes; lane += width<V>)
        solve_group<V, Cols>(block, lane);
    for (int lane = 0; lane < robust_lanes; lane += width<V>)
        residuals_group<V, Cols>(block, lane);
}

template <class V, std::size_t... Cols>
[[gnu::always_inline]] inline void step_by_columns(robust_block& block,
                                                   std::index_sequence<Cols...>) {
    static_cast<void>(((static_cast<int>(Cols) + 1 == block.cols &&
                        (step_lanes<V, static_cast<int>(Cols) + 1>(block), true)) ||
                       ...));
    sort_lanes<V>(block);
}

[[gnu::flatten]] void step_portable(robust_block& block) {
    step_by_columns<simd::lanes2>(block, std::make_index_sequence<11>{});
}

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::flatten]] void step_avx2(robust_block& block) {
    step_by_columns<simd::lanes4>(block, std::make_index_sequence<11>{});
}

[[gnu::target("avx512f"), gnu::flatten]] void step_avx512(robust_block& block) {
    step_by_columns<simd::lanes8>(block, std::make_index_sequence<11>{});
}
#endif

} // namespace

// The robust step has no SSE2 code of its own (the portable vectors are SSE2's).
void robust_step(robust_block& block, instruction_set set) {
    switch (set) {
#if defined(__x86_64__)
    case instruction_set::avx2:
        step_avx2(block);
        return;
    case instruction_set::avx512:
        step_avx512(block);
        return;
#endif
    default:
        step_portable(block);
        return;
    }
}

} // namespace fit
