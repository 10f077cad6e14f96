// Reweighted least squares under Tukey's biweight: each step refits the rows with the weights
// (1 - (z/c)^2)^2 of their standardised residuals z = e / scale (rows with |z| >= c drop
// out), the scale the normalised median absolute residual, until the residuals settle.
#include "fit/robust_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fit {

namespace {

// 1 / Phi^-1(3/4): the median absolute deviation of normal noise times it is its sigma.
constexpr double mad_to_sigma = 1 / 0.6744897501960817;

} // namespace

double mad_scale(const std::vector<double>& e, std::vector<double>& scratch) {
    const std::size_t n = e.size();
    if (n == 0) return 0;
    scratch.resize(n);
    for (std::size_t j = 0; j < n; ++j)
        scratch[j] = std::fabs(e[j]);
    const auto mid = scratch.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(scratch.begin(), mid, scratch.end());
    double median = *mid;
    if (n % 2 == 0) median = (median + *std::max_element(scratch.begin(), mid)) / 2;
    return median * mad_to_sigma;
}

namespace {

double poly_at(const double* g, const std::vector<double>& c) {
    double acc = 0;
    for (std::size_t m = 0; m < c.size(); ++m)
        acc = acc + g[m] * c[m];
    return acc;
}

} // namespace

// RLM's H1: k^2 (sum psi^2 / (n - p)) scale^2 / m^2 times g'(X'X)^-1 g, with m the mean of
// psi', k = 1 + p / n var(psi') / m^2.
double h1_variance(std::span<const double> e, double scale, int p, double spread) {
    const auto n = static_cast<double>(e.size());
    if (!(scale > 0)) return 0; // a perfect fit of most rows: RLM's standardised residuals are 0
    double psi2 = 0, dpsi = 0;
    for (const double r : e) {
        const double z = r / scale, q = (z / tukey_c) * (z / tukey_c);
        if (!(std::fabs(z) <= tukey_c)) continue;
        psi2 = psi2 + (z * (1 - q) * (1 - q)) * (z * (1 - q) * (1 - q));
        dpsi = dpsi + ((1 - q) * (1 - q) - 4 * q * (1 - q));
    }
    const double m = dpsi / n;
    double spread_of_dpsi = 0;
    for (const double r : e) {
        const double z = r / scale, q = (z / tukey_c) * (z / tukey_c);
        const double d = std::fabs(z) <= tukey_c ? (1 - q) * (1 - q) - 4 * q * (1 - q) : 0;
        spread_of_dpsi = spread_of_dpsi + (d - m) * (d - m);
    }
    const double k = 1 + p / n * (spread_of_dpsi / n) / (m * m);
    return k * k * (psi2 / (n - p)) * scale * scale / (m * m) * spread;
}

robust_outcome tukey_fit(const weighted_rows& rows, const window_poly& start, const double* g,
                         bool variance, double spread, robust_scratch& ws) {
    const int order = start.columns() - 1;
    start.coefficients(rows.b, ws.c, ws.scratch);
    row_residuals(rows, ws.c, ws.e);
    double scale = mad_scale(ws.e, ws.scratch);
    double largest = 0;
    for (const double b : rows.b)
        largest = std::max(largest, std::fabs(b));
    const double rounding = 8 * std::numeric_limits<double>::epsilon() * largest;
    robust_outcome out;
    out.settled = false;
    for (int step = 0; step < max_robust_steps; ++step) {
        if (!(scale > 0)) { // most rows fitted exactly: nothing left to reweight
            out.settled = true;
            break;
        }
        ws.kept.du.clear();
        ws.kept.root.clear();
        ws.kept.b.clear();
        ws.kept.scale = rows.scale;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const double z = ws.e[j] / scale;
            if (!(std::fabs(z) < tukey_c)) continue;
            const double root = 1 - (z / tukey_c) * (z / tukey_c); // sqrt of the biweight
            ws.kept.du.push_back(rows.du[j]);
            ws.kept.root.push_back(rows.root[j] * root);
            ws.kept.b.push_back(rows.b[j] * root);
        }
        if (!ws.refit.factor_rows(ws.kept.du, ws.kept.root, order, rows.scale)) break;
        ws.refit.coefficients(ws.kept.b, ws.next, ws.scratch);
        row_residuals(rows, ws.next, ws.moved);
        double change = 0;
        for (std::size_t j = 0; j < rows.size(); ++j)
            change = std::max(change, std::fabs(ws.moved[j] - ws.e[j]));
        std::swap(ws.c, ws.next);
        std::swap(ws.e, ws.moved);
        scale = mad_scale(ws.e, ws.scratch);
        if (change <= robust_settle * scale || change <= rounding) {
            out.settled = true;
            break;
        }
    }
    out.acc = poly_at(g, ws.c);
    if (variance) out.variance = h1_variance(ws.e, scale, start.columns(), spread);
    return out;
}

} // namespace fit
