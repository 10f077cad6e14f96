// White's and MacKinnon and White's sandwiches: with q = X (X'X)^-1 g on the scaled rows, the
// sandwich g'(X'X)^-1 X' diag(e^2) X (X'X)^-1 g is the sum of q_j^2 e_j^2.
#include "fit/sandwich_errors.h"

namespace fit {

double sandwich_variance(error_kind kind, const window_poly& poly, std::span<const double> q,
                         std::span<const double> e, std::vector<double>& h,
                         std::vector<double>& scratch) {
    const bool hc3 = kind == error_kind::hc3;
    if (hc3) poly.leverages(h, scratch);
    double sum = 0;
    for (std::size_t j = 0; j < e.size(); ++j) {
        double term = q[j] * e[j];
        if (hc3) term = term / (1 - h[j]);
        sum = sum + term * term;
    }
    return sum;
}

} // namespace fit
