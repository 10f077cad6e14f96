// The kernel's weights of a window's points by their distance from its centre.
#pragma once

#include "fit/fit_request.h"

#include <span>
#include <vector>

namespace fit {

// K(t) for t = |x_j - x_i| / r >= 0 (fit_request.h's kernels), 0 beyond 1 and for NaN.
double kernel_weight(kernel_kind kernel, double t);

// The reach r of a window: half the span with a span, else the largest |du_j| of its points
// (so that, under the kernels that vanish at 1, the farthest point has weight 0).
double kernel_reach(const fit_request& request, std::span<const double> du);

// weight[j] = K(|du_j| / reach) (every t 0 when reach is 0: the points all lie at the centre).
void kernel_weights(kernel_kind kernel, std::span<const double> du, double reach,
                    std::vector<double>& weight);

} // namespace fit
