// The least-squares polynomial of one window, about its centre point: the Householder QR of
// the scaled differences' Vandermonde matrix, and from it the weights of an estimate (the
// estimate is their sum against the differences of y) and the residual sum of squares.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fit {

// One window's factorisation, kept so that windows with the same abscissae (evenly spaced
// data) reuse it: every result is a function of the differences and the values alone, so a
// reused factorisation gives the bits of a new one.
class window_poly {
  public:
    // Factors the window whose abscissae lie du[j] = x_j - x_c from the centre's, for
    // polynomials of degree `order`: u_j = du_j / s, s = power_scale(max |du_j|), then QR of
    // the n x (order + 1) matrix of u_j^m. False, and nothing usable, when the u_j take
    // fewer than order + 1 distinct values (or a column is 0).
    bool factor(std::span<const double> du, int order);

    // The same for the rows scaled by root[j] > 0 (the square roots of the points' weights),
    // u_j = du_j / s with the scale s given (a power of two): a weighted least-squares fit
    // whose weights, residuals and spread are those of the scaled rows. holds() is false for
    // it.
    bool factor_rows(std::span<const double> du, std::span<const double> root, int order, double s);

    // Whether this factorisation is that of `du` at `order` (the same bits), so factor would
    // give it again.
    bool holds(std::span<const double> du, int order) const;

    // The weights w_j of the derivative-th derivative of the fitted polynomial at the scaled
    // abscissa t (0 at the centre), in scaled units: the estimate is (sum_j w_j v_j) / s^d,
    // v_j = y_j - y_c. Also the squared norm of R^-T g, g the derivative's row, which is
    // g' (X'X)^-1 g for the standard error.
    void weights(int derivative, double t, std::vector<double>& w, double& spread) const;

    // The residual sum of squares of the fit of the differences v (size n).
    double residual_squares(std::span<const double> v, std::vector<double>& scratch) const;

    // The coefficients c_0 .. c_order of the fitted polynomial in u of the (scaled) values b.
    void coefficients(std::span<const double> b, std::vector<double>& c,
                      std::vector<double>& scratch) const;

    // The diagonal of the hat matrix of the (scaled) rows, h_j = |row j of Q's first columns|^2.
    void leverages(std::vector<double>& h, std::vector<double>& scratch) const;

    double scale() const { return scale_; }
    const std::vector<double>& differences() const { return du_; }
    // Step k's Householder vector (entries k .. n - 1 of the returned column are v_k) and
    // its beta, for windows that reuse this factorisation's reflections.
    const double* reflector(int k) const { return a_.data() + k * n_; }
    double beta(int k) const { return beta_[k]; }
    std::int64_t points() const { return n_; }
    int columns() const { return cols_; }

  private:
    void reflect(int k, double* r) const; // r[k..n) = H_k r[k..n)
    bool factor_scaled(std::span<const double> du, const double* root, int order, double s);

    std::int64_t n_ = 0;
    int cols_ = 0;
    bool valid_ = false;
    double scale_ = 1;
    std::vector<double> du_;   // what was factored, for holds()
    std::vector<double> a_;    // column k: the Householder vector of step k in rows k..n
    std::vector<double> beta_; // H_k = I - beta_k v_k v_k'
    std::vector<double> r_;    // R, cols x cols, row-major
};

// Whether u_0, u_stride, ... (n of them) take at least `wanted` <= 16 distinct values, among
// those whose weight[j * stride] is positive when weight is not null; x need not be sorted.
// The check of every window, one alone or in a lane (stride the vector's width).
bool has_distinct(const double* u, std::int64_t n, int wanted, std::int64_t stride = 1,
                  const double* weight = nullptr);

// g_m = d^d/dt^d t^m = m! / (m - d)! t^(m - d) for m < cols: the row of the derivative-th
// derivative at the scaled abscissa t.
void derivative_row(int derivative, double t, int cols, double* g);

// value = acc / s^d by d successive divisions (no power that could overflow first).
double unscale(double acc, double s, int derivative);

// The scale of a window whose largest distance from its centre is `largest`: the least power
// of two at or above it, at most 2^1023 (1 for 0; `largest` itself when it is not finite). Dividing
// by a power of two is exact, so u = du / s is du * (1 / s) bit for bit wherever 1 / s is finite:
// the lanes multiply instead of waiting on a division per point.
double power_scale(double largest);

} // namespace fit
