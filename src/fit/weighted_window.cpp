// A weighted window: its rows of positive weight scaled by the weights' square roots, so that
// the least-squares machinery of window_poly gives the weighted fit (the estimate, the spread
// g'(X'WX)^-1 g and the weighted residuals) as statsmodels' WLS does on the same rows.
#include "fit/weighted_window.h"

#include "fit/kernel_weights.h"
#include "fit/sandwich_errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fit {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The rows of positive kernel weight, and their scale.
void gather_rows(const fit_request& request, std::span<const double> du, std::span<const double> v,
                 weighted_workspace& ws) {
    // Weights are computed for every point of the window, so ws.kernel keeps the window's full
    // length while the rows below may be fewer. Index j runs over the window, not over the rows.
    kernel_weights(request.kernel, du, kernel_reach(request, du), ws.kernel);
    weighted_rows& rows = ws.rows;
    rows.du.clear();
    rows.root.clear();
    rows.b.clear();
    // The largest distance is taken over the kept rows alone: a point of zero weight has no part
    // in the scale.
    double largest = 0;
    for (std::size_t j = 0; j < du.size(); ++j) {
        // Written as a negated test so that a NaN weight is dropped along with the zeros.
        if (!(ws.kernel[j] > 0)) continue;
        const double root = std::sqrt(ws.kernel[j]); // 1 for the uniform kernel
        rows.du.push_back(du[j]);
        rows.root.push_back(root);
        rows.b.push_back(root * v[j]);
        largest = std::max(largest, std::fabs(du[j]));
    }
    rows.scale = power_scale(largest);
}

// The variance of the least-squares estimate q'b under the request's error kind.
double plain_variance(const fit_request& request, weighted_workspace& ws, double spread) {
    // No check for zero here: estimate_weighted puts NaN in place of the error when the rows do
    // not outnumber the columns.
    const auto dof = static_cast<double>(ws.rows.size()) - ws.poly.columns();
    if (request.error_type == error_kind::classic)
        return ws.poly.residual_squares(ws.rows.b, ws.scratch) / dof * spread;
    // The order matters: the coefficients give the residuals, and the sandwich takes both these
    // and ws.q, which estimate_weighted must have filled for the same factorisation.
    ws.poly.coefficients(ws.rows.b, ws.c, ws.scratch);
    row_residuals(ws.rows, ws.c, ws.e);
    return sandwich_variance(request.error_type, ws.poly, ws.q, ws.e, ws.h, ws.scratch);
}

} // namespace

bool by_weighted_basis(const fit_request& request) {
    // The error kind counts only when errors are asked for: a request naming a sandwich kind but
    // wanting no errors still goes by the basis.
    return !request.robust && request.kernel != kernel_kind::uniform &&
           (!request.errors || request.error_type == error_kind::classic);
}

bool estimate_kernel_basis(const fit_request& request, std::span<const double> du,
                           std::span<const double> v, std::span<const double> kernel, double dt,
                           double ya, window_basis& basis, std::vector<double>& w, double& value,
                           double* error) {
    // Must come before anything is written to value or error, since on by_qr the caller starts
    // again with the rows.
    const basis_outcome got = basis.factor(du, request.order, kernel);
    if (got == basis_outcome::by_qr) return false;
    if (got == basis_outcome::none) {
        value = nan;
        if (error) *error = nan;
        return true;
    }
    double spread = 0, acc = 0;
    basis.weights(request.derivative, dt, w, spread);
    // The basis's weights already contain the kernel's, so they multiply the plain differences v,
    // not values scaled by a root.
    for (std::size_t j = 0; j < du.size(); ++j)
        acc = acc + w[j] * v[j];
    const double s = basis.scale();
    // The values are differences from ya, so the estimate itself needs ya added back; a derivative
    // does not see that constant, only the scale of the abscissa.
    value = request.derivative == 0 ? ya + acc : unscale(acc, s, request.derivative);
    if (!error) return true;
    // Points of zero weight add no freedom. At order 2 there are 3 columns: 5 positive points
    // leave 2 degrees, while 3 leave none and the error is NaN though the value stands.
    const std::int64_t dof = basis.positive_points() - basis.columns();
    *error = dof <= 0
                 ? nan
                 : unscale(std::sqrt(basis.residual_squares(v) / static_cast<double>(dof) * spread),
                           s, request.derivative);
    return true;
}

bool estimate_weighted(const fit_request& request, std::span<const double> du,
                       std::span<const double> v, double dt, double ya, weighted_workspace& ws,
                       double& value, double* error) {
    // Tries the cheaper bases first and falls through to the QR of the rows when one hands the
    // window back. The two conditions exclude each other, as by_weighted_basis refuses robust
    // requests.
    if (by_weighted_basis(request)) {
        kernel_weights(request.kernel, du, kernel_reach(request, du), ws.kernel);
        if (estimate_kernel_basis(request, du, v, ws.kernel, dt, ya, ws.basis, ws.q, value, error))
            return true;
    }
    if (request.robust) {
        kernel_weights(request.kernel, du, kernel_reach(request, du), ws.kernel);
        robust_outcome out;
        double s = 1;
        if (tukey_fit_basis(du, v, ws.kernel, request.order, request.derivative, dt,
                            error != nullptr, ws.robust_basis, out, s)) {
            // The basis's own scale s goes along, because the outcome is still in scaled units
            // here.
            robust_value(request.derivative, ya, out, s, value, error);
            return out.settled;
        }
    }
    // Reached by requests neither basis serves, such as sandwich errors, and by windows handed
    // back. The kernel weights are computed afresh, so nothing depends on which way led here.
    gather_rows(request, du, v, ws);
    const weighted_rows& rows = ws.rows;
    if (!ws.poly.factor_rows(rows.du, rows.root, request.order, rows.scale)) {
        // A window without a fit returns true with NaN: false is kept for a robust fit that did
        // not settle.
        value = nan;
        if (error) *error = nan;
        return true;
    }
    // The target is put in the same units as the rows' u_j: with a scale of 4, dt = 2 becomes t =
    // 0.5.
    const double s = rows.scale, t = dt / s;
    double spread = 0;
    ws.poly.weights(request.derivative, t, ws.q, spread);
    double acc = 0, variance = 0;
    bool settled = true;
    if (request.robust) {
        double g[max_order + 1];
        derivative_row(request.derivative, t, ws.poly.columns(), g);
        const robust_outcome out = tukey_fit(rows, ws.poly, g, error != nullptr, spread, ws.robust);
        acc = out.acc;
        variance = out.variance;
        settled = out.settled;
    } else {
        // Both factors are in the scaled rows' terms: b already carries the root of the weight, so
        // it is not applied again.
        for (std::size_t j = 0; j < rows.size(); ++j)
            acc = acc + ws.q[j] * rows.b[j];
        if (error) variance = plain_variance(request, ws, spread);
    }
    value = request.derivative == 0 ? ya + acc : unscale(acc, s, request.derivative);
    // As many rows as columns, say 3 at order 2, are fitted exactly and leave nothing to estimate
    // the noise from.
    if (error)
        *error = static_cast<std::int64_t>(rows.size()) <= ws.poly.columns()
                     ? nan
                     : unscale(std::sqrt(variance), s, request.derivative);
    return settled;
}

} // namespace fit
