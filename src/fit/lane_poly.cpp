// window_poly's factorisation and weights, four windows to a vector (or two, twice, on
// SSE2). Every step is the one-window step lane by lane: the scale as the largest |du|, the
// eight partial sums of each inner product in their order, the same selects and divisions.
#include "fit/lane_poly.h"

#include "fit/window_poly.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace fit {

namespace {

using lanes2 = double __attribute__((vector_size(16)));
using lanes4 = double __attribute__((vector_size(32)));

template <class V>
inline constexpr int width = sizeof(V) / sizeof(double);

// By reference, so no call passes AVX vectors in registers from code built without AVX.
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
// Lane by lane: a = b where the comparison `take` holds (as `take ? b : a` of one lane).
template <class V, class M>
[[gnu::always_inline]] inline void select(V& a, const V& b, const M& take) {
    for (int k = 0; k < width<V>; ++k)
        a[k] = take[k] != 0 ? b[k] : a[k];
}

// The vectors of a window's matrix: entry j of column m at (m * n + j) * width.
template <class V>
struct columns {
    double* base;
    std::int64_t n;
    double* at(int m, std::int64_t j) const { return base + (m * n + j) * width<V>; }
};

// window_poly's dot, lane by lane: entry i of the range into partial sum i mod 8, joined as
// ((s0 + s1) + (s2 + s3)) + ((s4 + s5) + (s6 + s7)).
template <class V>
[[gnu::always_inline]] inline void dot(const double* a, const double* b, std::int64_t count,
                                       V& out) {
    V s[8] = {};
    for (std::int64_t i = 0; i < count; ++i) {
        V ai, bi;
        load(a + i * width<V>, ai);
        load(b + i * width<V>, bi);
        s[i % 8] = s[i % 8] + ai * bi;
    }
    out = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

template <class V>
[[gnu::always_inline]] inline void subtract_multiple(double* c, const double* v, const V& tau,
                                                     std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        V ci, vi;
        load(c + i * width<V>, ci);
        load(v + i * width<V>, vi);
        store(c + i * width<V>, ci - tau * vi);
    }
}

// Whether lane `lane` of u (n entries) takes at least `wanted` distinct values, as
// window_poly's check.
template <class V>
bool lane_has_distinct(const double* u, std::int64_t n, int lane, int wanted) {
    double seen[16];
    int count = 0;
    for (std::int64_t j = 0; j < n && count < wanted; ++j) {
        const double value = u[j * width<V> + lane];
        bool known = false;
        for (int k = 0; k < count && !known; ++k)
            known = seen[k] == value;
        if (!known) seen[count++] = value;
    }
    return count >= wanted;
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
    const double* const x = lw.x + first;
    const double* const y = lw.y + first;
    V xc, yc;
    load(x + lw.centre, xc);
    load(y + lw.centre, yc);
    // 1. The scale, and u in column 1 (column 0 the ones).
    V s = {}, zero = {}, one;
    splat(1.0, one);
    for (std::int64_t j = 0; j < n; ++j) {
        V xj;
        load(x + j, xj);
        const V d = xj - xc;
        V f;
        for (int k = 0; k < L; ++k)
            f[k] = std::fabs(d[k]);
        select(s, f, s < f);
        store(a.at(0, j), d); // du for now
    }
    select(s, one, s == zero);
    bool valid[L];
    for (std::int64_t j = 0; j < n; ++j) {
        V d;
        load(a.at(0, j), d);
        if (cols > 1) store(a.at(1, j), d / s);
        store(a.at(0, j), one);
    }
    for (int k = 0; k < L; ++k)
        valid[k] = n >= cols && lane_has_distinct<V>(a.at(cols > 1 ? 1 : 0, 0), n, k, cols);
    for (int m = 2; m < cols; ++m)
        for (std::int64_t j = 0; j < n; ++j) {
            V lower, u;
            load(a.at(m - 1, j), lower);
            load(a.at(1, j), u);
            store(a.at(m, j), lower * u);
        }
    // 2. The Householder steps.
    V beta[16], r[16][16];
    for (int k = 0; k < cols && n >= cols; ++k) {
        double* const v = a.at(k, k);
        V norm2;
        dot<V>(v, v, n - k, norm2);
        V sigma;
        for (int q = 0; q < L; ++q) {
            sigma[q] = std::sqrt(norm2[q]);
            if (!(sigma[q] > 0)) valid[q] = false;
        }
        V head;
        load(v, head);
        V alpha = sigma;
        select(alpha, -sigma, head > zero);
        store(v, head - alpha);
        V absolute;
        for (int q = 0; q < L; ++q)
            absolute[q] = std::fabs(head[q]);
        beta[k] = one / (sigma * (sigma + absolute));
        r[k][k] = alpha;
        for (int m = k + 1; m < cols; ++m) {
            double* const c = a.at(m, k);
            V product;
            dot<V>(v, c, n - k, product);
            subtract_multiple<V>(c, v, beta[k] * product, n - k);
            load(c, r[k][m]);
        }
    }
    // 3. The weights at the centre: R' z = g, w = Q [z; 0].
    V value = {}, spread = {}, rss = {};
    if (n >= cols) {
        double g[16] = {};
        for (int m = lw.derivative; m < cols; ++m) {
            double falling = 1;
            for (int k = 0; k < lw.derivative; ++k)
                falling = falling * static_cast<double>(m - k);
            double power = 1;
            for (int k = 0; k < m - lw.derivative; ++k)
                power = power * 0.0;
            g[m] = falling * power;
        }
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
        double* const w = scratch.w.data();
        std::memset(w, 0, static_cast<std::size_t>(n * L) * sizeof(double));
        for (int k = 0; k < cols; ++k)
            store(w + k * L, z[k]);
        for (int k = cols - 1; k >= 0; --k) {
            const double* const v = a.at(k, k);
            V product;
            dot<V>(v, w + k * L, n - k, product);
            subtract_multiple<V>(w + k * L, v, beta[k] * product, n - k);
        }
        // 4. The sum against the y differences, in ascending j.
        for (std::int64_t j = 0; j < n; ++j) {
            V wj, yj;
            load(w + j * L, wj);
            load(y + j, yj);
            value = value + wj * (yj - yc);
        }
        // 5. The residual sum of squares: Q' v, then the squares of its rows below R.
        if (lw.error && n > cols) {
            scratch.r.resize(static_cast<std::size_t>(n * L));
            double* const res = scratch.r.data();
            for (std::int64_t j = 0; j < n; ++j) {
                V yj;
                load(y + j, yj);
                store(res + j * L, yj - yc);
            }
            for (int k = 0; k < cols; ++k) {
                const double* const v = a.at(k, k);
                V product;
                dot<V>(v, res + k * L, n - k, product);
                subtract_multiple<V>(res + k * L, v, beta[k] * product, n - k);
            }
            dot<V>(res + cols * L, res + cols * L, n - cols, rss);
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

void estimate_sse2(const lane_windows& lw, lane_scratch& scratch) {
    for (int first = 0; first < poly_lanes; first += width<lanes2>)
        estimate_group<lanes2>(lw, scratch, first);
}

[[gnu::target("avx2"), gnu::flatten]] void estimate_avx2(const lane_windows& lw,
                                                         lane_scratch& scratch) {
    estimate_group<lanes4>(lw, scratch, 0);
}

} // namespace

void estimate_lanes(const lane_windows& windows, lane_scratch& scratch, instruction_set set) {
    if (set == instruction_set::avx2) return estimate_avx2(windows, scratch);
    estimate_sse2(windows, scratch);
}

} // namespace fit
