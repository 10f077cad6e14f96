// The Chebyshev basis of one window, in the one written order of operations the lanes
// (simd/lane_basis.cpp) repeat lane by lane: each sum one chain in ascending j.
#include "fit/window_basis.h"

#include "fit/window_poly.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fit {

// Needs count >= 1, as out[0] is written unconditionally. For t = 0.5 and count 4 the recurrence
// gives 1, 0.5, -0.5, -1.
void chebyshev_values(double t, int count, double* out) {
    out[0] = 1;
    if (count > 1) out[1] = t;
    const double twice = t + t;
    for (int k = 2; k < count; ++k)
        out[k] = twice * out[k - 1] - out[k - 2];
}

// Compares bytes, not values, so 0.0 and -0.0 count as different. A weighted basis is refused even
// for equal differences, since the weights are not compared.
bool window_basis::holds(std::span<const double> du, int order) const {
    return valid_ && weight_.empty() && solve_.cols == order + 1 && du.size() == du_.size() &&
           std::memcmp(du_.data(), du.data(), du.size() * sizeof(double)) == 0;
}

basis_outcome window_basis::factor(std::span<const double> du, int order,
                                   std::span<const double> weight) {
    // Cleared before any early return: du_ takes the new differences at once, and without this
    // holds() could match them to a solve left from another window.
    valid_ = false;
    du_.assign(du.begin(), du.end());
    weight_.assign(weight.begin(), weight.end());
    const int cols = order + 1;
    const auto n = static_cast<std::int64_t>(du.size());
    positive_ = n;
    if (!weight.empty())
        positive_ = std::count_if(weight.begin(), weight.end(), [](double w) { return w > 0; });
    if (positive_ < cols ||
        !has_distinct(du.data(), n, cols, 1, weight.empty() ? nullptr : weight.data()))
        return basis_outcome::none;
    // The range covers all the points, those of zero weight included.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const double d : du) {
        lo = d < lo ? d : lo; // a NaN leaves them as they are
        hi = hi < d ? d : hi;
    }
    // Differences from -1 to 3 give half = 2 and mid_ = 1, so the ends land on -1 and 1. If every
    // difference is NaN, half is minus infinity and the test below turns the window away.
    const double half = (hi - lo) * 0.5;
    mid_ = (lo + hi) * 0.5;
    if (!(half > 0) || !std::isfinite(half) || !std::isfinite(mid_)) return basis_outcome::by_qr;
    h_ = half;
    r_ = 1 / half;
    t_.resize(du.size());
    // Room for 2 * 11 - 1 moments, matching the solve's 11 columns: order must not exceed 10.
    double m[21] = {};
    const int moments = 2 * cols - 1;
    double values[21];
    if (weight.empty()) {
        // T_0 is 1 at every point, so its sum is the count and the loop starts at k = 1.
        m[0] = static_cast<double>(n);
        for (std::int64_t j = 0; j < n; ++j) {
            t_[j] = (du[j] - mid_) * r_;
            chebyshev_values(t_[j], moments, values);
            for (int k = 1; k < moments; ++k)
                m[k] = m[k] + values[k];
        }
    } else {
        for (std::int64_t j = 0; j < n; ++j) {
            t_[j] = (du[j] - mid_) * r_;
            chebyshev_values(t_[j], moments, values);
            m[0] = m[0] + weight[j];
            for (int k = 1; k < moments; ++k)
                m[k] = m[k] + weight[j] * values[k];
        }
    }
    // Catches a NaN difference that the range scan passed over: it reaches the moments through t_.
    for (int k = 0; k < moments; ++k)
        if (!std::isfinite(m[k])) return basis_outcome::by_qr;
    solve_.factor(m, cols);
    // The pivots are judged after the whole factorisation; a NaN pivot fails the comparison too.
    // Lane 0 is the only one for a single window.
    if (!solve_.pivots_pass(0)) return basis_outcome::by_qr;
    valid_ = true;
    return basis_outcome::fitted;
}

void window_basis::weights(int derivative, double du_t, std::vector<double>& w,
                           double& spread) const {
    const int cols = solve_.cols;
    double z[11];
    // The target goes through the same mapping as the points, or z would belong to another
    // abscissa. Needs a preceding factor() that returned fitted.
    solve_.weights_at(derivative, (du_t - mid_) * r_, z, spread);
    w.resize(du_.size());
    double values[11];
    for (std::size_t j = 0; j < t_.size(); ++j) {
        chebyshev_values(t_[j], cols, values);
        double wj = z[0];
        for (int k = 1; k < cols; ++k)
            wj = wj + z[k] * values[k];
        // The kernel's weight is multiplied in here, so callers sum w_j v_j over unweighted
        // values.
        w[j] = weight_.empty() ? wj : weight_[j] * wj;
    }
}

// Two passes: the first gathers the right-hand side b_k = sum_j k_j T_k(t_j) v_j for the solve,
// the second sums the squares of what the fit leaves. v must have an entry for each point given to
// factor().
double window_basis::residual_squares(std::span<const double> v) const {
    const int cols = solve_.cols;
    double b[11] = {}, c[11], values[11];
    for (std::size_t j = 0; j < t_.size(); ++j) {
        chebyshev_values(t_[j], cols, values);
        const double kv = weight_.empty() ? v[j] : weight_[j] * v[j];
        for (int k = 0; k < cols; ++k)
            b[k] = b[k] + values[k] * kv;
    }
    solve_.solve(b, c);
    double rss = 0;
    for (std::size_t j = 0; j < t_.size(); ++j) {
        chebyshev_values(t_[j], cols, values);
        double fit = c[0];
        for (int k = 1; k < cols; ++k)
            fit = fit + c[k] * values[k];
        const double r = v[j] - fit;
        // The weight enters once, not squared: a residual of 2 at weight 0.5 adds 2.
        rss = rss + (weight_.empty() ? r : weight_[j] * r) * r;
    }
    return rss;
}

} // namespace fit
