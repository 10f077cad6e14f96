// The heteroscedasticity-consistent variances of a weighted window's estimate.
#pragma once

#include "fit/fit_request.h"
#include "fit/window_poly.h"

#include <span>
#include <vector>

namespace fit {

// The variance of the estimate sum_j q_j b_j (q from poly.weights, e the rows' residuals):
// hc0 sum_j q_j^2 e_j^2, hc3 sum_j q_j^2 e_j^2 / (1 - h_j)^2 with h_j the rows' leverages.
// `kind` is hc0 or hc3.
double sandwich_variance(error_kind kind, const window_poly& poly, std::span<const double> q,
                         std::span<const double> e, std::vector<double>& h,
                         std::vector<double>& scratch);

} // namespace fit
