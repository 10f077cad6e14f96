// One window's estimate under a weighted request (is_weighted_fit): the kernel's weights, the
// weighted least-squares or robust polynomial, and the classic, sandwich or robust error.
#pragma once

#include "fit/fit_request.h"
#include "fit/robust_fit.h"
#include "fit/robust_fit_basis.h"
#include "fit/weighted_rows.h"
#include "fit/window_basis.h"
#include "fit/window_poly.h"

#include <span>
#include <vector>

namespace fit {

struct weighted_workspace {
    window_poly poly;
    window_basis basis;
    weighted_rows rows;
    std::vector<double> kernel, q, c, e, h, scratch, du, v;
    robust_scratch robust;
    robust_basis_scratch robust_basis;
};

// The estimate at x_a + dt of the window whose points lie du_j = x_j - x_a, v_j = y_j - y_a
// from its anchor a (y_a given): value, and *error when error is not null; NaN where the
// points of positive weight have fewer than order + 1 distinct x (an error also with no more
// such points than order + 1). Returns false for a robust fit that did not settle.
// Whether a request's windows go by the weighted Chebyshev basis (window_basis.h) at every
// length: a kernel's weighted least squares with the classic errors or none. Sandwich errors
// take the weighted QR of the rows; robust fits go by robust_fit_basis.h, and by the QR where
// it hands a window back.
bool by_weighted_basis(const fit_request& request);

// The estimate of such a request's window by the basis: false, and nothing written, when the
// basis does not take the window (it goes by estimate_weighted's QR). `kernel` holds the
// window's kernel weights.
bool estimate_kernel_basis(const fit_request& request, std::span<const double> du,
                           std::span<const double> v, std::span<const double> kernel, double dt,
                           double ya, window_basis& basis, std::vector<double>& w, double& value,
                           double* error);

bool estimate_weighted(const fit_request& request, std::span<const double> du,
                       std::span<const double> v, double dt, double ya, weighted_workspace& ws,
                       double& value, double* error);

} // namespace fit
