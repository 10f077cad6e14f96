// The QR of a window's scaled Vandermonde matrix, in one written order of operations.
#include "fit/window_poly.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace fit {

namespace {

// Two lanes, the SSE2 width every x86-64 processor has (a wider GCC vector in code built
// without AVX goes through memory).
using lanes2 = double __attribute__((vector_size(16)));

// sum_j a_j b_j in eight partial sums, entry j into sum j mod 8 in ascending j, joined as
// ((s0 + s1) + (s2 + s3)) + ((s4 + s5) + (s6 + s7)): one written order (so the same bits on
// every path), and eight chains of additions in flight instead of one, which is what a
// window's factorisation waits on.
double dot(const double* a, const double* b, std::int64_t n) {
    lanes2 acc[4] = {};
    std::int64_t j = 0;
    for (; j + 8 <= n; j += 8) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            lanes2 ak, bk;
            std::memcpy(&ak, a + j + 2 * k, sizeof ak);
            std::memcpy(&bk, b + j + 2 * k, sizeof bk);
            acc[k] = acc[k] + ak * bk;
        }
    }
    double s[8];
    std::memcpy(s, acc, sizeof s);
    for (int k = 0; j < n; ++j, ++k)
        s[k] = s[k] + a[j] * b[j];
    return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

// c_j = c_j - tau * v_j, entry by entry (the same bits in any vector width).
void subtract_multiple(double* __restrict c, const double* __restrict v, double tau,
                       std::int64_t n) {
    for (std::int64_t j = 0; j < n; ++j)
        c[j] = c[j] - tau * v[j];
}

} // namespace

bool has_distinct(const double* u, std::int64_t n, int wanted, std::int64_t stride,
                  const double* weight) {
    double seen[16];
    int count = 0;
    for (std::int64_t j = 0; j < n && count < wanted; ++j) {
        if (weight && !(weight[j * stride] > 0)) continue;
        const double value = u[j * stride];
        bool known = false;
        for (int k = 0; k < count && !known; ++k)
            known = seen[k] == value;
        if (!known) seen[count++] = value;
    }
    return count >= wanted;
}

void derivative_row(int derivative, double t, int cols, double* g) {
    // At t = 0 only g_d = d!.
    for (int m = 0; m < derivative && m < cols; ++m)
        g[m] = 0;
    for (int m = derivative; m < cols; ++m) {
        double falling = 1;
        for (int k = 0; k < derivative; ++k)
            falling = falling * static_cast<double>(m - k);
        double power = 1;
        for (int k = 0; k < m - derivative; ++k)
            power = power * t;
        g[m] = falling * power;
    }
}

double unscale(double acc, double s, int derivative) {
    for (int k = 0; k < derivative; ++k)
        acc = acc / s;
    return acc;
}

double power_scale(double largest) {
    if (largest == 0) return 1;
    if (!std::isfinite(largest)) return largest;
    constexpr std::uint64_t fraction = (std::uint64_t{1} << 52) - 1, unit = std::uint64_t{1} << 52;
    const auto bits = std::bit_cast<std::uint64_t>(largest);
    if (bits < unit) { // subnormal
        int e = 0;
        const double m = std::frexp(largest, &e); // largest = m 2^e, 0.5 <= m < 1
        return m == 0.5 ? largest : std::ldexp(1.0, e);
    }
    if ((bits & fraction) == 0) return largest;
    const std::uint64_t above = (bits & ~fraction) + unit;
    return above >= std::bit_cast<std::uint64_t>(HUGE_VAL) ? 0x1p1023 // u within [-2, 2]
                                                           : std::bit_cast<double>(above);
}

bool window_poly::holds(std::span<const double> du, int order) const {
    return valid_ && cols_ == order + 1 && static_cast<std::size_t>(n_) == du.size() &&
           std::memcmp(du_.data(), du.data(), du.size() * sizeof(double)) == 0;
}

bool window_poly::factor(std::span<const double> du, int order) {
    du_.assign(du.begin(), du.end());
    // The scale: a power of two at or above the largest distance from the centre, so u
    // lies in [-1, 1].
    double largest = 0;
    for (const double d : du)
        largest = std::max(largest, std::fabs(d)); // a NaN leaves it as it is
    return factor_scaled(du, nullptr, order, power_scale(largest));
}

bool window_poly::factor_rows(std::span<const double> du, std::span<const double> root, int order,
                              double s) {
    du_.clear();
    const bool done = factor_scaled(du, root.data(), order, s);
    valid_ = false; // for holds(): the factorisation also depends on the weights
    return done;
}

bool window_poly::factor_scaled(std::span<const double> du, const double* root, int order,
                                double s) {
    const auto n = static_cast<std::int64_t>(du.size());
    const int cols = order + 1;
    n_ = n;
    cols_ = cols;
    valid_ = false;
    scale_ = s;
    // The matrix, column m holding u^m (column 0 the ones).
    a_.resize(static_cast<std::size_t>(n * cols));
    double* const u = a_.data() + (cols > 1 ? n : 0);
    for (std::int64_t j = 0; j < n; ++j)
        a_[j] = 1;
    if (cols > 1)
        for (std::int64_t j = 0; j < n; ++j)
            u[j] = du[j] / s;
    if (!has_distinct(cols > 1 ? u : a_.data(), n, cols)) return false;
    for (int m = 2; m < cols; ++m) {
        double* __restrict const power = a_.data() + m * n;
        const double* __restrict const lower = power - n;
        for (std::int64_t j = 0; j < n; ++j)
            power[j] = lower[j] * u[j];
    }
    if (n < cols) return false;
    if (root)
        for (int m = 0; m < cols; ++m) {
            double* __restrict const column = a_.data() + m * n;
            for (std::int64_t j = 0; j < n; ++j)
                column[j] = column[j] * root[j];
        }
    // Householder steps: column k's reflector zeroes its rows below k, v_k is kept in
    // place of the column and R's row k is read off the columns to the right.
    beta_.assign(cols, 0);
    r_.assign(static_cast<std::size_t>(cols * cols), 0);
    for (int k = 0; k < cols; ++k) {
        double* const v = a_.data() + k * n;
        const double norm2 = dot(v + k, v + k, n - k);
        const double sigma = std::sqrt(norm2);
        if (!(sigma > 0)) return false;
        const double head = v[k];
        const double alpha = head > 0 ? -sigma : sigma;
        v[k] = head - alpha;
        beta_[k] = 1 / (sigma * (sigma + std::fabs(head)));
        r_[k * cols + k] = alpha;
        for (int m = k + 1; m < cols; ++m) {
            double* const c = a_.data() + m * n;
            subtract_multiple(c + k, v + k, beta_[k] * dot(v + k, c + k, n - k), n - k);
            r_[k * cols + m] = c[k];
        }
    }
    valid_ = true;
    return true;
}

void window_poly::reflect(int k, double* r) const {
    const double* const v = a_.data() + k * n_;
    subtract_multiple(r + k, v + k, beta_[k] * dot(v + k, r + k, n_ - k), n_ - k);
}

void window_poly::weights(int derivative, double t, std::vector<double>& w, double& spread) const {
    const int cols = cols_;
    double g[16] = {};
    derivative_row(derivative, t, cols, g);
    // R' z = g, forward; then w = Q [z; 0], the reflectors from the last to the first.
    double z[16] = {};
    spread = 0;
    for (int k = 0; k < cols; ++k) {
        double sum = g[k];
        for (int m = 0; m < k; ++m)
            sum = sum - r_[m * cols + k] * z[m];
        z[k] = sum / r_[k * cols + k];
        spread = spread + z[k] * z[k];
    }
    w.assign(static_cast<std::size_t>(n_), 0);
    for (int k = 0; k < cols; ++k)
        w[k] = z[k];
    for (int k = cols - 1; k >= 0; --k)
        reflect(k, w.data());
}

double window_poly::residual_squares(std::span<const double> v,
                                     std::vector<double>& scratch) const {
    scratch.assign(v.begin(), v.end());
    for (int k = 0; k < cols_; ++k)
        reflect(k, scratch.data());
    const double* const r = scratch.data() + cols_;
    return dot(r, r, n_ - cols_);
}

void window_poly::coefficients(std::span<const double> b, std::vector<double>& c,
                               std::vector<double>& scratch) const {
    scratch.assign(b.begin(), b.end());
    for (int k = 0; k < cols_; ++k)
        reflect(k, scratch.data());
    // R c = the first entries of Q'b, backward.
    c.assign(static_cast<std::size_t>(cols_), 0);
    for (int k = cols_ - 1; k >= 0; --k) {
        double sum = scratch[k];
        for (int m = k + 1; m < cols_; ++m)
            sum = sum - r_[k * cols_ + m] * c[m];
        c[k] = sum / r_[k * cols_ + k];
    }
}

void window_poly::leverages(std::vector<double>& h, std::vector<double>& scratch) const {
    h.assign(static_cast<std::size_t>(n_), 0);
    for (int m = 0; m < cols_; ++m) {
        // Q e_m: the reflectors from the last to the first.
        scratch.assign(static_cast<std::size_t>(n_), 0);
        scratch[m] = 1;
        for (int k = cols_ - 1; k >= 0; --k)
            reflect(k, scratch.data());
        for (std::int64_t j = 0; j < n_; ++j)
            h[j] = h[j] + scratch[j] * scratch[j];
    }
}

} // namespace fit
