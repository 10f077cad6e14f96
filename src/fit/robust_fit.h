// The Tukey biweight M-estimate of a window's polynomial, by iteratively reweighted least
// squares from the least-squares fit, with the covariance statsmodels' RLM gives by default
// (its "H1").
#pragma once

#include "fit/weighted_rows.h"
#include "fit/window_poly.h"

#include <span>
#include <vector>

namespace fit {

// Tukey's tuning constant: 95% efficiency at normal noise.
inline constexpr double tukey_c = 4.685;
// The reweighting steps at most. Most windows settle in 10 to 20; one with a point near the
// biweight's cut or a heavy tail of kernel weights may shrink its steps by only 0.8 a time and
// take 80 (tests/e2e/test_fit_weighted.py's data). A window that has not settled by then keeps
// its last iterate and is counted.
inline constexpr int max_robust_steps = 100;
// Settled: no residual moved by more than this fraction of the residuals' scale in the last
// step (or by more than a few roundings of the largest value); far below what the noise moves.
inline constexpr double robust_settle = 1e-7;

struct robust_scratch {
    window_poly refit;
    weighted_rows kept;
    std::vector<double> c, next, e, moved, scratch;
};

struct robust_outcome {
    double acc = 0;      // g'c: the estimate in scaled units
    double variance = 0; // of acc (when asked for)
    bool settled = true;
};

// The normalised median of |e_j| (about 0, as RLM takes it); scratch is overwritten.
double mad_scale(const std::vector<double>& e, std::vector<double>& scratch);

// RLM's H1 variance of the estimate from the settled residuals e (of the rows scaled by the
// kernel weights' roots), their scale, p columns and spread = g'(X'WX)^-1 g of the start.
double h1_variance(std::span<const double> e, double scale, int p, double spread);

// The M-estimate of rows (start: their least-squares factorisation, valid), evaluated through
// the derivative row g (start.columns() entries); the variance when `variance` is true, from
// spread = g'(X'X)^-1 g of start.
robust_outcome tukey_fit(const weighted_rows& rows, const window_poly& start, const double* g,
                         bool variance, double spread, robust_scratch& ws);

} // namespace fit
