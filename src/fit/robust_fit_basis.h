// The Tukey biweight M-estimate of a window by the Chebyshev basis of window_basis.h: each
// reweighting step solves the window's weighted moments (a few passes and a small Cholesky
// solve) instead of a fresh weighted QR of its rows; the same steps, scale and settling as
// robust_fit.h's tukey_fit.
#pragma once

#include "fit/robust_fit.h"

#include <span>
#include <vector>

namespace fit {

struct robust_basis_scratch {
    std::vector<double> du, v, kernel, root, values, e, moved, scratch;
};

// The M-estimate of the window whose points lie du_j, v_j from its anchor with kernel weights
// `kernel` (points of weight 0 left out), the derivative-th derivative at du = dt: *out holds
// acc (scaled by h^derivative, h = *scale) and, when `variance`, its H1 variance. False, and
// nothing to use, when a step's Gram matrix fails the basis's bound or the window has too few
// points: such a window goes by tukey_fit's QR, which decides it alone.
bool tukey_fit_basis(std::span<const double> du, std::span<const double> v,
                     std::span<const double> kernel, int order, int derivative, double dt,
                     bool variance, robust_basis_scratch& ws, robust_outcome& out, double& scale);

// A window's estimate from tukey_fit_basis's outcome and scale (ya the anchor's y), and *error
// when error is not null.
void robust_value(int derivative, double ya, const robust_outcome& out, double scale, double& value,
                  double* error);

// The checks of robust_gather and the range of the window's points of positive kernel weight
// (n of them): mid and half of [lo, hi]. False for a window the basis does not take (a y not
// finite, no more points than cols, a range of 0 or not finite).
bool robust_range(std::span<const double> du, std::span<const double> v,
                  std::span<const double> kernel, int cols, double& mid, double& half,
                  std::size_t& n);

// The window's points of positive kernel weight (n of them) into ws: du, v, kernel, their
// roots and T_m(t_j), m < 2 cols - 1, row m at values[m * padded ..], padded to an even count
// with points of weight 0; t = (du - mid) / half. False for a window the basis does not take.
bool robust_gather(std::span<const double> du, std::span<const double> v,
                   std::span<const double> kernel, int cols, robust_basis_scratch& ws, double& mid,
                   double& half, std::size_t& n);

// The normalised median of |e_j|, as mad_scale gives it (the same bits whatever the guess at
// the median, which only saves work when close); ws.scratch is overwritten.
double mad_near(std::span<const double> e, double guess, robust_basis_scratch& ws);

} // namespace fit
