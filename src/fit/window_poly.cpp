// The QR of a window's scaled Vandermonde matrix, in one written order of operations.
#include "fit/window_poly.h"

#include <cmath>
#include <cstring>

namespace fit {

namespace {

// Whether the u_j take at least `wanted` distinct values; x need not be sorted, and at most
// `wanted` values are held (order + 1 <= 11).
bool has_distinct(const double* u, std::int64_t n, int wanted) {
    double seen[16];
    int count = 0;
    for (std::int64_t j = 0; j < n && count < wanted; ++j) {
        bool known = false;
        for (int k = 0; k < count && !known; ++k)
            known = seen[k] == u[j];
        if (!known) seen[count++] = u[j];
    }
    return count >= wanted;
}

} // namespace

double unscale(double acc, double s, int derivative) {
    for (int k = 0; k < derivative; ++k)
        acc = acc / s;
    return acc;
}

bool window_poly::holds(std::span<const double> du, int order) const {
    return valid_ && cols_ == order + 1 && static_cast<std::size_t>(n_) == du.size() &&
           std::memcmp(du_.data(), du.data(), du.size() * sizeof(double)) == 0;
}

bool window_poly::factor(std::span<const double> du, int order) {
    const auto n = static_cast<std::int64_t>(du.size());
    const int cols = order + 1;
    n_ = n;
    cols_ = cols;
    valid_ = false;
    du_.assign(du.begin(), du.end());
    // 1. The scale: the largest distance from the centre, so u lies in [-1, 1].
    double s = 0;
    for (const double d : du)
        s = std::fmax(s, std::fabs(d));
    if (s == 0) s = 1;
    scale_ = s;
    // 2. The matrix, column m holding u^m (column 0 the ones).
    a_.resize(static_cast<std::size_t>(n * cols));
    double* const u = a_.data() + (cols > 1 ? n : 0);
    for (std::int64_t j = 0; j < n; ++j)
        a_[j] = 1;
    if (cols > 1)
        for (std::int64_t j = 0; j < n; ++j)
            u[j] = du[j] / s;
    if (!has_distinct(cols > 1 ? u : a_.data(), n, cols)) return false;
    for (int m = 2; m < cols; ++m)
        for (std::int64_t j = 0; j < n; ++j)
            a_[m * n + j] = a_[(m - 1) * n + j] * u[j];
    if (n < cols) return false;
    // 3. Householder steps: column k's reflector zeroes its rows below k, v_k is kept in
    // place of the column and R's row k is read off the columns to the right.
    beta_.assign(cols, 0);
    r_.assign(static_cast<std::size_t>(cols * cols), 0);
    for (int k = 0; k < cols; ++k) {
        double* const v = a_.data() + k * n;
        double norm2 = 0;
        for (std::int64_t j = k; j < n; ++j)
            norm2 = norm2 + v[j] * v[j];
        const double sigma = std::sqrt(norm2);
        if (!(sigma > 0)) return false;
        const double head = v[k];
        const double alpha = head > 0 ? -sigma : sigma;
        v[k] = head - alpha;
        beta_[k] = 1 / (sigma * (sigma + std::fabs(head)));
        r_[k * cols + k] = alpha;
        for (int m = k + 1; m < cols; ++m) {
            double* const c = a_.data() + m * n;
            double dot = 0;
            for (std::int64_t j = k; j < n; ++j)
                dot = dot + v[j] * c[j];
            const double tau = beta_[k] * dot;
            for (std::int64_t j = k; j < n; ++j)
                c[j] = c[j] - tau * v[j];
            r_[k * cols + m] = c[k];
        }
    }
    valid_ = true;
    return true;
}

void window_poly::reflect(int k, double* r) const {
    const double* const v = a_.data() + k * n_;
    double dot = 0;
    for (std::int64_t j = k; j < n_; ++j)
        dot = dot + v[j] * r[j];
    const double tau = beta_[k] * dot;
    for (std::int64_t j = k; j < n_; ++j)
        r[j] = r[j] - tau * v[j];
}

void window_poly::weights(int derivative, double t, std::vector<double>& w, double& spread) const {
    const int cols = cols_;
    // g_m = d^d/dt^d t^m = m! / (m - d)! t^(m - d); at t = 0 only g_d = d!.
    double g[16] = {};
    for (int m = derivative; m < cols; ++m) {
        double falling = 1;
        for (int k = 0; k < derivative; ++k)
            falling = falling * static_cast<double>(m - k);
        double power = 1;
        for (int k = 0; k < m - derivative; ++k)
            power = power * t;
        g[m] = falling * power;
    }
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
    double rss = 0;
    for (std::int64_t j = cols_; j < n_; ++j)
        rss = rss + scratch[j] * scratch[j];
    return rss;
}

} // namespace fit
