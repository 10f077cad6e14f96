// A window's points of positive weight as the rows of a weighted least-squares fit: the
// differences from the anchor, the square roots of the weights and the scaled values.
#pragma once

#include <span>
#include <vector>

namespace fit {

struct weighted_rows {
    std::vector<double> du;   // x_j - x_a
    std::vector<double> root; // sqrt(w_j) > 0
    std::vector<double> b;    // sqrt(w_j) (y_j - y_a)
    double scale = 1;         // u_j = du_j / scale
    std::size_t size() const { return du.size(); }
};

// e_j = b_j - root_j p(u_j), p the polynomial of coefficients c in u: the residuals of the
// scaled rows.
void row_residuals(const weighted_rows& rows, std::span<const double> c, std::vector<double>& e);

} // namespace fit
