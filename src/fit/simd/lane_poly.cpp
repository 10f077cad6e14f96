// window_poly's factorisation and weights, eight windows at a time: one vector of eight
// lanes (AVX-512), two of four (AVX2) or four of two (SSE2). Every step is the one-window
// step lane by lane: the scale as the largest |du|, the eight partial sums of each inner
// product in their order, the same selects and divisions. Where one pass can do the work of
// two without changing any operation (an update and the next inner product of what it
// updates), it does: the time goes to loads and stores, not arithmetic. The two-lane kernel
// is the portable one, built everywhere; the wider ones only for x86-64.
#include "fit/simd/kernels.h"
#include "fit/simd/lane_vectors.h"

#include "fit/window_poly.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace fit::simd {

namespace {

// The vectors of a window's matrix: entry j of column m at (m * n + j) * width.
template <class V>
struct columns {
    double* base;
    std::int64_t n;
    double* at(int m, std::int64_t j) const { return base + (m * n + j) * width<V>; }
};

// body(i, s) for i = start .. count - 1 in ascending order, s being partial sum i mod 8 of
// window_poly's dot (start < 8). Unrolled by eight, so the sums stay in registers.
template <class V, class Body>
[[gnu::always_inline]] inline void over_slots(int start, std::int64_t count, V (&s)[8],
                                              const Body& body) {
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
        if (k >= start && k < count) body(k, s[k]);
    std::int64_t i = 8;
    for (; i + 8 <= count; i += 8) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            body(i + k, s[k]);
    }
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
        if (i + k < count) body(i + k, s[k]);
}

// window_poly's join of the eight partial sums.
template <class V>
[[gnu::always_inline]] inline void joined(const V (&s)[8], V& out) {
    out = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

// window_poly's dot, lane by lane.
template <class V>
[[gnu::always_inline]] inline void dot(const double* a, const double* b, std::int64_t count,
                                       V& out) {
    constexpr int L = width<V>;
    V s[8] = {};
    over_slots<V>(0, count, s, [&](std::int64_t i, V& sum) {
        V ai, bi;
        load(a + i * L, ai);
        load(b + i * L, bi);
        sum = sum + ai * bi;
    });
    joined(s, out);
}

template <class V>
[[gnu::always_inline]] inline void subtract_multiple(double* c, const double* v, const V& tau,
                                                     std::int64_t count) {
    constexpr int L = width<V>;
    for (std::int64_t i = 0; i < count; ++i) {
        V ci, vi;
        load(c + i * L, ci);
        load(v + i * L, vi);
        store(c + i * L, ci - tau * vi);
    }
}

// c[0 .. count) = c - tau * v, and beside it out = dot(u, c + 1, count - 1) of the updated
// entries after the first (with `square`, u is c + 1 itself): the next reflection's inner
// product, or squared norm, of the updated column, as if taken after the update.
template <class V, bool square>
[[gnu::always_inline]] inline void subtract_then_dot(double* c, const double* v, const V& tau,
                                                     std::int64_t count, const double* u, V& out) {
    constexpr int L = width<V>;
    V c0, v0;
    load(c, c0);
    load(v, v0);
    store(c, c0 - tau * v0);
    V s[8] = {};
    double* const rest = c + L;
    const double* const v_rest = v + L;
    over_slots<V>(0, count - 1, s, [&](std::int64_t i, V& sum) {
        V ci, vi;
        load(rest + i * L, ci);
        load(v_rest + i * L, vi);
        ci = ci - tau * vi;
        store(rest + i * L, ci);
        if constexpr (square) {
            sum = sum + ci * ci;
        } else {
            V ui;
            load(u + i * L, ui);
            sum = sum + ui * ci;
        }
    });
    joined(s, out);
}

// The matrix of u^m and the scale s of width<V> windows; valid[k] is whether lane k's u take
// at least cols distinct values. Column 0, the ones, is known to be reflected first by
// v_0 = (1 + sqrt(n), 1, ..., 1) (its norm is n exactly, its head 1), so it is written as that
// reflector, and each further column's inner product with it, first[m], is summed as the
// column is made: v_0's ones multiply exactly, and its head's term is the first of sum 0.
template <class V>
[[gnu::always_inline]] inline void build_matrix(const double* x, std::int64_t centre,
                                                const columns<V>& a, int cols, const V& head, V& s,
                                                V* first, bool* valid) {
    constexpr int L = width<V>;
    const std::int64_t n = a.n;
    V xc, zero = {}, one;
    load(x + centre, xc);
    splat(1.0, one);
    // The largest |du| in four running maxima (j mod 4): without NaN, which none takes, the
    // largest value is the same in any order, and four chains of selects wait less than one.
    V most[4] = {zero, zero, zero, zero};
    const auto take = [&](std::int64_t j, V& largest) {
        V xj, f;
        load(x + j, xj);
        const V d = xj - xc;
        absolute(d, f);
        select(largest, f, largest < f);
    };
    std::int64_t j = 0;
    for (; j + 4 <= n; j += 4) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            take(j + k, most[k]);
    }
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
        if (j + k < n) take(j + k, most[k]);
    select(most[0], most[1], most[0] < most[1]);
    select(most[2], most[3], most[2] < most[3]);
    select(most[0], most[2], most[0] < most[2]);
    V inverse;
    bool exact_inverse = true;
    for (int k = 0; k < L; ++k) {
        s[k] = power_scale(most[0][k]);
        inverse[k] = 1 / s[k];
        exact_inverse = exact_inverse && std::isfinite(inverse[k]);
    }
    store(a.at(0, 0), head);
    for (std::int64_t i = 1; i < n; ++i)
        store(a.at(0, i), one);
    // Column m from column m - 1 (column 1 from x), with its inner product with v_0.
    const auto column = [&](int m, const auto& make) {
        V sums[8] = {};
        over_slots<V>(0, n, sums, [&](std::int64_t i, V& sum) {
            V c;
            make(i, c);
            store(a.at(m, i), c);
            if (i == 0)
                sum = sum + head * c;
            else
                sum = sum + c;
        });
        joined(sums, first[m]);
    };
    // s is a power of two: d * (1 / s) is d / s, when 1 / s is finite.
    if (cols > 1) {
        if (exact_inverse)
            column(1, [&](std::int64_t i, V& u) {
                V xi;
                load(x + i, xi);
                u = (xi - xc) * inverse;
            });
        else
            column(1, [&](std::int64_t i, V& u) {
                V xi;
                load(x + i, xi);
                u = (xi - xc) / s;
            });
    }
    for (int m = 2; m < cols; ++m)
        column(m, [&](std::int64_t i, V& power) {
            V lower, u;
            load(a.at(m - 1, i), lower);
            load(a.at(1, i), u);
            power = lower * u;
        });
    for (int k = 0; k < L; ++k)
        valid[k] = n >= cols && has_distinct(a.at(cols > 1 ? 1 : 0, 0) + k, n, cols, width<V>);
}

// The Householder steps of window_poly::factor, lane by lane: the reflectors in place of the
// columns, beta and R. Step 0 reflects the ones (norm2 n, head 1; build_matrix wrote v_0 and
// the inner products `first`); each later column's squared norm comes from the previous
// step's update of it.
template <class V>
[[gnu::always_inline]] inline void householder(const columns<V>& a, int cols, const V& sigma0,
                                               const V* first, V* beta, V (*r)[16], bool* valid) {
    constexpr int L = width<V>;
    const std::int64_t n = a.n;
    V zero = {}, one;
    splat(1.0, one);
    V norm2;
    for (int k = 0; k < cols; ++k) {
        double* const v = a.at(k, k);
        // Cleared: the lanes are filled one by one below, which g++ 12 at -O3 takes for a
        // read of an unset vector.
        V sigma = zero, head, absolute_head;
        if (k == 0) {
            sigma = sigma0;
            head = one;
        } else {
            for (int q = 0; q < L; ++q)
                sigma[q] = std::sqrt(norm2[q]);
            load(v, head);
        }
        for (int q = 0; q < L; ++q)
            if (!(sigma[q] > 0)) valid[q] = false;
        V alpha = sigma;
        select(alpha, -sigma, head > zero);
        if (k > 0) store(v, head - alpha);
        absolute(head, absolute_head);
        beta[k] = one / (sigma * (sigma + absolute_head));
        r[k][k] = alpha;
        for (int m = k + 1; m < cols; ++m) {
            double* const c = a.at(m, k);
            V product;
            if (k == 0)
                product = first[m];
            else
                dot<V>(v, c, n - k, product);
            const V tau = beta[k] * product;
            if (m == k + 1)
                subtract_then_dot<V, true>(c, v, tau, n - k, nullptr, norm2);
            else
                subtract_multiple<V>(c, v, tau, n - k);
            load(c, r[k][m]);
        }
    }
}

// The sum_j w_j (y_j - y_c), j ascending, of the weights w = Q [z; 0] at the centre, z solving
// R' z = g; and spread = |z|^2. The reflections go from the last to the first, each with the
// next one's inner product alongside, the first with the sum.
template <class V>
[[gnu::always_inline]] inline void centre_sum(const columns<V>& a, int cols, int derivative,
                                              const V* beta, const V (*r)[16], const double* y,
                                              const V& yc, double* w, V& value, V& spread) {
    constexpr int L = width<V>;
    const std::int64_t n = a.n;
    // g_m = d^d/dt^d t^m at t = 0, as window_poly computes it.
    double g[16] = {};
    derivative_row(derivative, 0.0, cols, g);
    V z[16];
    spread = V{};
    for (int k = 0; k < cols; ++k) {
        V sum;
        splat(g[k], sum);
        for (int m = 0; m < k; ++m)
            sum = sum - r[m][k] * z[m];
        z[k] = sum / r[k][k];
        spread = spread + z[k] * z[k];
    }
    for (int k = 0; k < cols; ++k)
        store(w + k * L, z[k]);
    V product;
    const int last = cols - 1;
    if (cols == 1) {
        std::memset(w + L, 0, static_cast<std::size_t>((n - 1) * L) * sizeof(double));
        dot<V>(a.at(0, 0), w, n, product);
    } else {
        // The last reflection meets [z_last; 0, ..., 0]: every term of its inner product but
        // the first is a finite v_j times +0, so the sum is v_last z_last + 0 (in a lane
        // with a fit; a lane without one gives NaN whatever it sums).
        V v_last;
        load(a.at(last, last), v_last);
        product = v_last * z[last] + V{};
    }
    for (int k = last; k >= 1; --k) {
        // Reflection k on rows k .. n - 1, and the inner product of reflection k - 1 with
        // rows k - 1 .. n - 1: its first entry is row k - 1, which reflection k leaves. Rows
        // below k hold 0 until the last reflection writes them.
        const V tau = beta[k] * product;
        const double* const v = a.at(k, k);
        const double* const next = a.at(k - 1, k - 1);
        double* const wk = w + k * L;
        V s[8] = {};
        V n0, w0;
        load(next, n0);
        load(w + (k - 1) * L, w0);
        s[0] = s[0] + n0 * w0;
        const auto step = [&](std::int64_t i, V& sum, const V& wold) {
            V vi, ni;
            load(v + (i - 1) * L, vi);
            load(next + i * L, ni);
            const V wi = wold - tau * vi;
            store(wk + (i - 1) * L, wi);
            sum = sum + ni * wi;
        };
        if (k == last) {
            const V zero = {};
            step(1, s[1], z[last]);
            over_slots<V>(2, n - k + 1, s, [&](std::int64_t i, V& sum) { step(i, sum, zero); });
        } else {
            over_slots<V>(1, n - k + 1, s, [&](std::int64_t i, V& sum) {
                V wi;
                load(wk + (i - 1) * L, wi);
                step(i, sum, wi);
            });
        }
        joined(s, product);
    }
    const V tau = beta[0] * product;
    const double* const v = a.at(0, 0);
    value = V{};
    for (std::int64_t j = 0; j < n; ++j) {
        V wj, vj, yj;
        load(w + j * L, wj);
        load(v + j * L, vj);
        load(y + j, yj);
        wj = wj - tau * vj;
        value = value + wj * (yj - yc);
    }
}

// The residual sum of squares: Q' (y - y_c), then the squares of its rows below R, each
// reflection with the next one's inner product (the last with the squares) alongside.
template <class V>
[[gnu::always_inline]] inline void residual_squares(const columns<V>& a, int cols, const V* beta,
                                                    const double* y, const V& yc, double* res,
                                                    V& rss) {
    constexpr int L = width<V>;
    const std::int64_t n = a.n;
    V product;
    {
        const double* const v = a.at(0, 0);
        V s[8] = {};
        over_slots<V>(0, n, s, [&](std::int64_t j, V& sum) {
            V yj, vj;
            load(y + j, yj);
            load(v + j * L, vj);
            const V d = yj - yc;
            store(res + j * L, d);
            sum = sum + vj * d;
        });
        joined(s, product);
    }
    for (int k = 0; k + 1 < cols; ++k)
        subtract_then_dot<V, false>(res + k * L, a.at(k, k), beta[k] * product, n - k,
                                    a.at(k + 1, k + 1), product);
    const int last = cols - 1;
    subtract_then_dot<V, true>(res + last * L, a.at(last, last), beta[last] * product, n - last,
                               nullptr, rss);
}

// The estimates of width<V> windows from lane `first` on.
template <class V>
[[gnu::always_inline]] inline void estimate_group(const lane_windows& lw, lane_scratch& scratch,
                                                  int first) {
    constexpr int L = width<V>;
    const std::int64_t n = lw.n;
    const int cols = lw.order + 1;
    scratch.a.resize(static_cast<std::size_t>(n * cols * L));
    scratch.w.resize(static_cast<std::size_t>(n * L));
    const columns<V> a{scratch.a.data(), n};
    const double* const y = lw.y + first;
    V s, yc;
    load(y + lw.centre, yc);
    bool valid[L];
    // Reflector 0 of the ones: sigma = sqrt(n), alpha = -sigma (the head, 1, is positive), so
    // its head 1 - alpha.
    V sigma0, one;
    splat(std::sqrt(static_cast<double>(n)), sigma0);
    splat(1.0, one);
    const V head = one - (-sigma0);
    V first_products[16];
    build_matrix<V>(lw.x + first, lw.centre, a, cols, head, s, first_products, valid);
    V value = {}, spread = {}, rss = {};
    if (n >= cols) {
        V beta[16], r[16][16];
        householder<V>(a, cols, sigma0, first_products, beta, r, valid);
        centre_sum<V>(a, cols, lw.derivative, beta, r, y, yc, scratch.w.data(), value, spread);
        if (lw.error && n > cols) {
            scratch.r.resize(static_cast<std::size_t>(n * L));
            residual_squares<V>(a, cols, beta, y, yc, scratch.r.data(), rss);
        }
    }
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (int k = 0; k < L; ++k) {
        double& out = lw.value[first + k];
        if (!valid[k])
            out = nan;
        else if (lw.derivative == 0)
            out = yc[k] + value[k];
        else
            out = unscale(value[k], s[k], lw.derivative);
        if (!lw.error) continue;
        const std::int64_t dof = n - cols;
        lw.error[first + k] =
            !valid[k] || dof <= 0
                ? nan
                : unscale(std::sqrt(rss[k] / static_cast<double>(dof) * spread[k]), s[k],
                          lw.derivative);
    }
}

template <class V>
[[gnu::always_inline]] inline void estimate_all(const lane_windows& lw, lane_scratch& scratch) {
    for (int first = 0; first < poly_lanes; first += width<V>)
        estimate_group<V>(lw, scratch, first);
}

} // namespace

[[gnu::flatten]] void estimate_lanes_portable(const lane_windows& lw, lane_scratch& scratch) {
    estimate_all<lanes2>(lw, scratch);
}

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::flatten]] void estimate_lanes_avx2(const lane_windows& lw,
                                                               lane_scratch& scratch) {
    estimate_all<lanes4>(lw, scratch);
}

[[gnu::target("avx512f"), gnu::flatten]] void estimate_lanes_avx512(const lane_windows& lw,
                                                                    lane_scratch& scratch) {
    estimate_all<lanes8>(lw, scratch);
}
#endif

} // namespace fit::simd
