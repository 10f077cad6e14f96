// Reweighted least squares under Tukey's biweight in the Chebyshev basis of the window's range:
// T_m(t_j) for m <= 2 order are worked out once, and each step is the weighted moments, a
// Cholesky solve and the residuals, every sum one chain in ascending j.
#include "fit/robust_fit_basis.h"

#include "fit/simd/lane_vectors.h"
#include "fit/window_basis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace fit {

namespace {

// The Gram matrix G_ik = (M_(i+k) + M_|i-k|) / 2 of the weighted moments M as L D L' (L unit
// lower): one division a column and no roots, as a step is mostly its solve at these sizes.
template <int Cols>
struct small_solve {
    double l[Cols][Cols], d[Cols], inverse[Cols];

    // False when a pivot d_k is not above least_pivot_share of its diagonal entry (the bound of
    // window_basis.h's basis_solve) or not finite.
    bool factor(const double* m) {
#pragma GCC unroll 11
        for (int k = 0; k < Cols; ++k) {
            double dk = (m[2 * k] + m[0]) * 0.5;
#pragma GCC unroll 11
            for (int q = 0; q < k; ++q)
                dk = dk - l[k][q] * (l[k][q] * d[q]);
            if (!(dk > ((m[2 * k] + m[0]) * 0.5) * least_pivot_share) || !std::isfinite(dk))
                return false;
            d[k] = dk;
            inverse[k] = 1 / dk;
#pragma GCC unroll 11
            for (int i = k + 1; i < Cols; ++i) {
                double sum = (m[i + k] + m[i - k]) * 0.5;
#pragma GCC unroll 11
                for (int q = 0; q < k; ++q)
                    sum = sum - l[i][q] * (l[k][q] * d[q]);
                l[i][k] = sum * inverse[k];
            }
        }
        return true;
    }

    // y = L^-1 b.
    void forward(const double* b, double* y) const {
#pragma GCC unroll 11
        for (int k = 0; k < Cols; ++k) {
            double sum = b[k];
#pragma GCC unroll 11
            for (int q = 0; q < k; ++q)
                sum = sum - l[k][q] * y[q];
            y[k] = sum;
        }
    }

    // c = G^-1 b.
    void solve(const double* b, double* c) const {
        double y[Cols];
        forward(b, y);
#pragma GCC unroll 11
        for (int k = Cols - 1; k >= 0; --k) {
            double sum = y[k] * inverse[k];
#pragma GCC unroll 11
            for (int q = k + 1; q < Cols; ++q)
                sum = sum - l[q][k] * c[q];
            c[k] = sum;
        }
    }

    // g' G^-1 g = sum_k y_k^2 / d_k, y = L^-1 g.
    double spread(const double* g) const {
        double y[Cols], sum = 0;
        forward(g, y);
#pragma GCC unroll 11
        for (int k = 0; k < Cols; ++k)
            sum = sum + y[k] * (y[k] * inverse[k]);
        return sum;
    }
};

using simd::lanes2;

// Points go two at a time (lanes2, the portable width of SSE2), each lane its own
// chain of sums, and the lanes are added at the end in one order: the same bits on every
// machine, with half the wait on each sum.
constexpr std::size_t lane_points = 2;

[[gnu::always_inline]] inline double lanes_sum(const lanes2& v) {
    return v[0] + v[1];
}

// One weighted least-squares step: the coefficients c of the fit of v in T_0 .. T_(Cols-1)
// under the weights kernel_j (1 - u_j^2)^2 for |u_j| < 1, u_j = e_j to_u (to_u = 1 / (scale c);
// 0 for the least-squares start); false when its Gram matrix fails the bound or is not finite.
template <int Cols>
bool weighted_step(const robust_basis_scratch& ws, double to_u, small_solve<Cols>& solve,
                   double* c) {
    constexpr int moments = 2 * Cols - 1;
    const std::size_t padded = ws.v.size();
    lanes2 m[moments], b[Cols], scale_u, one;
    for (auto& x : m)
        simd::splat(0.0, x);
    for (auto& x : b)
        simd::splat(0.0, x);
    simd::splat(to_u, scale_u);
    simd::splat(1.0, one);
    const lanes2 zero = one - one;
    for (std::size_t j = 0; j < padded; j += lane_points) {
        lanes2 e, kernel, v, u, root, au, w, t;
        simd::load(&ws.e[j], e);
        simd::load(&ws.kernel[j], kernel);
        simd::load(&ws.v[j], v);
        u = e * scale_u;
        root = one - u * u; // sqrt of the biweight
        simd::absolute(u, au);
        w = au < one ? kernel * (root * root) : zero;
        const lanes2 wv = w * v;
#pragma GCC unroll 21
        for (int k = 0; k < moments; ++k) {
            simd::load(&ws.values[k * padded + j], t);
            m[k] = m[k] + w * t;
            if (k < Cols) b[k] = b[k] + wv * t;
        }
    }
    double sum[moments], right[Cols];
    for (int k = 0; k < moments; ++k)
        sum[k] = lanes_sum(m[k]);
    for (int k = 0; k < Cols; ++k)
        right[k] = lanes_sum(b[k]);
    if (!solve.factor(sum)) return false;
    solve.solve(right, c);
    return true;
}

// e_j = sqrt(k_j) (v_j - sum_k c_k T_k(t_j)); returns the largest |e_j - was_j|.
template <int Cols>
double basis_residuals(const robust_basis_scratch& ws, const double* c, const double* was,
                       double* e) {
    const std::size_t padded = ws.v.size();
    lanes2 coefficient[Cols], change;
    for (int k = 0; k < Cols; ++k)
        simd::splat(c[k], coefficient[k]);
    simd::splat(0.0, change);
    for (std::size_t j = 0; j < padded; j += lane_points) {
        lanes2 fit = coefficient[0], t, v, root, before, moved;
#pragma GCC unroll 11
        for (int k = 1; k < Cols; ++k) {
            simd::load(&ws.values[k * padded + j], t);
            fit = fit + coefficient[k] * t;
        }
        simd::load(&ws.v[j], v);
        simd::load(&ws.root[j], root);
        simd::load(&was[j], before);
        const lanes2 r = root * (v - fit);
        simd::store(&e[j], r);
        simd::absolute(r - before, moved);
        change = change < moved ? moved : change;
    }
    double largest = 0;
    for (std::size_t k = 0; k < lane_points; ++k)
        largest = largest < change[k] ? change[k] : largest;
    return largest;
}

// The r-th smallest (from 0) of a[0 .. n), split about `guess` into those below it (low, L of
// them) and the rest (high): the largest of low or the least of high where the guess lies next
// to it, as it does once the steps settle; else a selection in its side.
double order_statistic(std::size_t r, const double* low, std::size_t below, double* high,
                       std::size_t above, double* low_copy) {
    if (r < below) {
        if (r + 1 == below) return *std::max_element(low, low + below);
        std::copy(low, low + below, low_copy);
        std::nth_element(low_copy, low_copy + r, low_copy + below);
        return low_copy[r];
    }
    r -= below;
    if (r == 0) return *std::min_element(high, high + above);
    std::nth_element(high, high + r, high + above);
    return high[r];
}

// The steps of tukey_fit_basis for Cols columns (see there).
template <int Cols>
bool tukey_steps(std::size_t n, int derivative, double tau, bool variance, robust_basis_scratch& ws,
                 robust_outcome& out) {
    const std::size_t padded = ws.v.size();
    small_solve<Cols> solve;
    double c[Cols], next[Cols], g[11] = {};
    basis_solve<double> row; // for its derivative row
    row.cols = Cols;
    row.derivative_row(derivative, tau, g);
    ws.e.assign(padded, 0);
    if (!weighted_step<Cols>(ws, 0, solve, c)) return false;
    double spread = 0;
    if (variance) spread = solve.spread(g);
    ws.moved.assign(padded, 0);
    basis_residuals<Cols>(ws, c, ws.moved.data(), ws.e.data());
    const std::span<const double> e(ws.e.data(), n);
    double spread_sum = 0; // a guess at the median for mad_near: 0.85 of the mean |e|
    for (const double r : e)
        spread_sum = spread_sum + std::fabs(r);
    double scale = mad_near(e, 0.85 * spread_sum / static_cast<double>(n), ws);
    double largest = 0;
    for (std::size_t j = 0; j < n; ++j)
        largest = std::max(largest, std::fabs(ws.root[j] * ws.v[j]));
    const double rounding = 8 * std::numeric_limits<double>::epsilon() * largest;
    out = robust_outcome{};
    out.settled = false;
    for (int step = 0; step < max_robust_steps; ++step) {
        if (!(scale > 0)) { // most rows fitted exactly: nothing left to reweight
            out.settled = true;
            break;
        }
        // u = z / c for the standardised residual z = e / scale, by one division a step.
        if (!weighted_step<Cols>(ws, 1 / (scale * tukey_c), solve, next)) return false;
        const double change = basis_residuals<Cols>(ws, next, ws.e.data(), ws.moved.data());
        std::copy(next, next + Cols, c);
        std::swap(ws.e, ws.moved);
        scale = mad_near({ws.e.data(), n}, scale / (1 / 0.6744897501960817), ws);
        if (change <= robust_settle * scale || change <= rounding) {
            out.settled = true;
            break;
        }
    }
    double acc = 0;
    for (int k = 0; k < Cols; ++k)
        acc = acc + g[k] * c[k];
    out.acc = acc;
    if (variance) out.variance = h1_variance({ws.e.data(), n}, scale, Cols, spread);
    return true;
}

template <std::size_t... Cols>
bool tukey_by_columns(std::size_t n, int cols, int derivative, double tau, bool variance,
                      robust_basis_scratch& ws, robust_outcome& out, std::index_sequence<Cols...>) {
    bool done = false;
    static_cast<void>(
        ((static_cast<int>(Cols) + 1 == cols &&
          (done = tukey_steps<static_cast<int>(Cols) + 1>(n, derivative, tau, variance, ws, out),
           true)) ||
         ...));
    return done;
}

} // namespace

bool robust_range(std::span<const double> du, std::span<const double> v,
                  std::span<const double> kernel, int cols, double& mid, double& half,
                  std::size_t& n) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    n = 0;
    for (std::size_t j = 0; j < du.size(); ++j) {
        if (!(kernel[j] > 0)) continue;
        if (!std::isfinite(v[j])) return false; // the QR decides such a window
        ++n;
        lo = du[j] < lo ? du[j] : lo; // a NaN leaves them as they are
        hi = hi < du[j] ? du[j] : hi;
    }
    if (static_cast<int>(n) <= cols) return false;
    half = (hi - lo) * 0.5;
    mid = (lo + hi) * 0.5;
    return half > 0 && std::isfinite(half) && std::isfinite(mid);
}

bool robust_gather(std::span<const double> du, std::span<const double> v,
                   std::span<const double> kernel, int cols, robust_basis_scratch& ws, double& mid,
                   double& half, std::size_t& n) {
    if (!robust_range(du, v, kernel, cols, mid, half, n)) return false;
    ws.du.clear();
    ws.v.clear();
    ws.kernel.clear();
    ws.root.clear();
    for (std::size_t j = 0; j < du.size(); ++j) {
        if (!(kernel[j] > 0)) continue;
        ws.du.push_back(du[j]);
        ws.v.push_back(v[j]);
        ws.kernel.push_back(kernel[j]);
        ws.root.push_back(std::sqrt(kernel[j])); // 1 for the uniform kernel
    }
    const std::size_t padded = (n + lane_points - 1) / lane_points * lane_points;
    ws.v.resize(padded, 0.0);
    ws.kernel.resize(padded, 0.0);
    ws.root.resize(padded, 0.0);
    const double r = 1 / half;
    const int moments = 2 * cols - 1;
    ws.values.assign(padded * static_cast<std::size_t>(moments), 0.0);
    double t[21];
    for (std::size_t j = 0; j < n; ++j) {
        chebyshev_values((ws.du[j] - mid) * r, moments, t);
        for (int k = 0; k < moments; ++k)
            ws.values[k * padded + j] = t[k];
    }
    return true;
}

// The normalised median of |e_j|, as mad_scale gives it (the same order statistics, so the
// same bits), found about the last step's median `guess`.
double mad_near(std::span<const double> e, double guess, robust_basis_scratch& ws) {
    const std::size_t n = e.size();
    ws.scratch.resize(3 * n);
    double* low = ws.scratch.data();
    double* high = low + n;
    std::size_t below = 0, above = 0;
    for (const double r : e) {
        const double a = std::fabs(r);
        low[below] = a;
        high[above] = a;
        const bool is_low = a < guess;
        below += is_low;
        above += !is_low;
    }
    const std::size_t mid = n / 2;
    double median = order_statistic(mid, low, below, high, above, high + n);
    if (n % 2 == 0)
        median = (median + order_statistic(mid - 1, low, below, high, above, high + n)) / 2;
    return median * (1 / 0.6744897501960817);
}

void robust_value(int derivative, double ya, const robust_outcome& out, double scale, double& value,
                  double* error) {
    value = derivative == 0 ? ya + out.acc : unscale(out.acc, scale, derivative);
    if (error) *error = unscale(std::sqrt(out.variance), scale, derivative);
}

bool tukey_fit_basis(std::span<const double> du, std::span<const double> v,
                     std::span<const double> kernel, int order, int derivative, double dt,
                     bool variance, robust_basis_scratch& ws, robust_outcome& out, double& scale) {
    const int cols = order + 1;
    double mid = 0, half = 0;
    std::size_t n = 0;
    if (cols > 11 || !robust_gather(du, v, kernel, cols, ws, mid, half, n)) return false;
    if (!tukey_by_columns(n, cols, derivative, (dt - mid) * (1 / half), variance, ws, out,
                          std::make_index_sequence<11>{}))
        return false;
    scale = half;
    return true;
}

} // namespace fit
