// The least-squares polynomial of a long window in the Chebyshev polynomials of its scaled
// differences: the window's sums of T_m(t_j) (modified moments, m <= 2 order) give the Gram
// matrix exactly (T_k T_l = (T_(k+l) + T_|k-l|) / 2), whose Cholesky factor gives the weights.
// The work is a few passes over the window, in proportion to its points times the order (the
// QR of window_poly.h grows with the order squared, and is redone for each window on x whose
// differences change in their last bits, as time stamps' do).
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace fit {

// Windows of at least this many points go by the basis, shorter ones by window_poly's QR:
// below it the QR costs about as much, and short windows keep the bits they always had. A
// property of the window alone, so every path (one window, lanes, reused weights) takes the
// same way for it (bench/decimal_windows.py).
inline constexpr std::int64_t basis_points = 32;

// What a window's basis came to: a fit; no fit (fewer than order + 1 distinct abscissae: NaN,
// as for the QR); or a window the basis does not take (a Gram matrix too near singular for its
// bound, or differences that are not all finite), which goes by the QR instead.
enum class basis_outcome { fitted, none, by_qr };

// A pivot whose square is below this share of its diagonal entry: the Gram matrix's condition
// is beyond about 1e4, where its rounding could pass the family's accuracy bound (1e-11 of the
// estimate's scale, tests/e2e/test_fit_accuracy.py); such a window goes by the QR. Points
// spread evenly over their range give shares of about 0.3 to 1 at low orders.
inline constexpr double least_pivot_share = 1e-4;

// std::sqrt entry by entry (of a vector of lanes), or of one double.
// (By reference: no wide vector passes in registers from code built without its set.)
// Into a whole vector first: a lane written into `out` itself reads the others, which -O3 then
// finds unset.
template <class T>
inline void square_root(const T& v, T& out) {
    T root{};
    for (int k = 0; k < static_cast<int>(sizeof(T) / sizeof(double)); ++k)
        root[k] = std::sqrt(v[k]);
    out = root;
}
inline void square_root(const double& v, double& out) {
    out = std::sqrt(v);
}

// The solve of a window from its moments, for one window (T double) or lanes of them (T a
// vector, every operation entry by entry), so that both give the same bits: the Cholesky
// factor of the Gram matrix G_ik = (M_(i+k) + M_|i-k|) / 2 and, for the derivative-th
// derivative at the scaled abscissa tau, z = G^-1 g (the coefficients of the weights
// w_j = sum_k z_k T_k(t_j)) and spread = g' G^-1 g.
template <class T>
struct basis_solve {
    int cols = 0;
    T l[11][11];            // the Cholesky factor, lower (entries at or below the diagonal)
    T pivot[11], least[11]; // each pivot's square before its root, and its bound

    // From the moments m[0 .. 2 cols - 2].
    void factor(const T* m, int columns) {
        cols = columns;
        for (int k = 0; k < cols; ++k)
            for (int i = k; i < cols; ++i) {
                T sum = (m[i + k] + m[i - k]) * 0.5;
                for (int q = 0; q < k; ++q)
                    sum = sum - l[i][q] * l[k][q];
                if (i == k) {
                    pivot[k] = sum;
                    least[k] = ((m[2 * k] + m[0]) * 0.5) * least_pivot_share;
                    square_root(sum, l[k][k]);
                } else {
                    l[i][k] = sum / l[k][k];
                }
            }
    }

    // Whether every pivot passed its bound (entry `lane` of vectors).
    bool pivots_pass(int lane) const {
        for (int k = 0; k < cols; ++k)
            if (!(entry(pivot[k], lane) > entry(least[k], lane))) return false;
        return true;
    }

    // g_k = T_k^(d)(tau) for k < cols: the row of the derivative-th derivative at tau, row q
    // of the derivatives from row q - 1, by T_(k+1)^(q) = 2 tau T_k^(q) + 2 q T_k^(q-1) -
    // T_(k-1)^(q).
    void derivative_row(int derivative, const T& tau, T* g) const {
        const T zero{};
        T lower[11] = {};
        const T twice = tau + tau;
        for (int q = 0; q <= derivative; ++q) {
            g[0] = zero + (q == 0 ? 1.0 : 0.0);
            if (cols > 1) g[1] = q == 0 ? tau : zero + (q == 1 ? 1.0 : 0.0);
            for (int k = 1; k + 1 < cols; ++k) {
                T next = twice * g[k] - g[k - 1];
                if (q > 0) next = next + static_cast<double>(2 * q) * lower[k];
                g[k + 1] = next;
            }
            if (q < derivative)
                for (int k = 0; k < cols; ++k)
                    lower[k] = g[k];
        }
    }

    void weights_at(int derivative, const T& tau, T* z, T& spread) const {
        T g[11] = {};
        derivative_row(derivative, tau, g);
        // L y = g, spread = |y|^2; then L' z = y.
        T y[11];
        spread = T{};
        for (int k = 0; k < cols; ++k) {
            T sum = g[k];
            for (int q = 0; q < k; ++q)
                sum = sum - l[k][q] * y[q];
            y[k] = sum / l[k][k];
            spread = spread + y[k] * y[k];
        }
        back(y, z);
    }

    // c = G^-1 b.
    void solve(const T* b, T* c) const {
        T y[11];
        for (int k = 0; k < cols; ++k) {
            T sum = b[k];
            for (int q = 0; q < k; ++q)
                sum = sum - l[k][q] * y[q];
            y[k] = sum / l[k][k];
        }
        back(y, c);
    }

  private:
    static double entry(const T& v, int lane) {
        if constexpr (sizeof(T) == sizeof(double))
            return v;
        else
            return v[lane];
    }
    // L' z = y, backward.
    void back(const T* y, T* z) const {
        for (int k = cols - 1; k >= 0; --k) {
            T sum = y[k];
            for (int q = k + 1; q < cols; ++q)
                sum = sum - l[q][k] * z[q];
            z[k] = sum / l[k][k];
        }
    }
};

// T_0 .. T_(count - 1) at t, by T_(k+1) = (t + t) T_k - T_(k-1).
void chebyshev_values(double t, int count, double* out);

class window_basis {
  public:
    // The basis of the window whose abscissae lie du[j] from the centre's, mapped onto
    // [-1, 1]: the middle of their range m = (lo + hi) / 2, its half width h = (hi - lo) / 2,
    // t_j = (du_j - m) * (1 / h), so that a window cut at an end (--edges shrink) is as well
    // conditioned as a whole one. With weights (a kernel's, for every point), the weighted
    // least-squares fit: the moments sum_j k_j T_m(t_j), and only the points of positive
    // weight count for the distinct abscissae and the degrees of freedom.
    basis_outcome factor(std::span<const double> du, int order,
                         std::span<const double> weight = {});

    // Whether this basis is that of `du` at `order` (the same bits).
    bool holds(std::span<const double> du, int order) const;

    // The weights of the derivative-th derivative at the difference du_t from the centre (the
    // estimate is (sum_j w_j v_j) / h^d, summed in ascending j, h = scale()), and g' G^-1 g in
    // scaled units.
    void weights(int derivative, double du_t, std::vector<double>& w, double& spread) const;

    // The (weighted) residual sum of squares of the fit of the differences v.
    double residual_squares(std::span<const double> v) const;

    double scale() const { return h_; }
    const std::vector<double>& differences() const { return du_; }
    std::int64_t points() const { return static_cast<std::int64_t>(du_.size()); }
    int columns() const { return solve_.cols; }
    std::int64_t positive_points() const { return positive_; }

  private:
    bool valid_ = false;
    double h_ = 1, r_ = 1, mid_ = 0; // t = (du - mid) * r, r = 1 / h
    std::int64_t positive_ = 0;
    std::vector<double> du_, t_, weight_; // weight_ empty: unweighted
    basis_solve<double> solve_;
};

// Whether a window of n points at `order` goes by the basis (if it takes it).
inline bool by_basis(std::int64_t n, int order) {
    return n >= basis_points && order >= 1;
}

} // namespace fit
