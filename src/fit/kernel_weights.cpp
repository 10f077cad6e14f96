// The four kernels, each written once as a polynomial in t, so rational t gives rational
// weights (what the exact references compute).
#include "fit/kernel_weights.h"

#include <algorithm>
#include <cmath>

namespace fit {

double kernel_weight(kernel_kind kernel, double t) {
    if (!(t <= 1)) return 0; // also NaN
    switch (kernel) {
    case kernel_kind::uniform:
        return 1;
    case kernel_kind::triangular:
        return 1 - t;
    case kernel_kind::epanechnikov:
        return 1 - t * t;
    case kernel_kind::tricube: {
        const double inner = 1 - t * t * t;
        return inner * inner * inner;
    }
    }
    return 0;
}

double kernel_reach(const fit_request& request, std::span<const double> du) {
    if (request.span) return *request.span * 0.5;
    double largest = 0;
    for (const double d : du)
        largest = std::max(largest, std::fabs(d));
    return largest;
}

void kernel_weights(kernel_kind kernel, std::span<const double> du, double reach,
                    std::vector<double>& weight) {
    weight.resize(du.size());
    for (std::size_t j = 0; j < du.size(); ++j)
        weight[j] = kernel_weight(kernel, reach > 0 ? std::fabs(du[j]) / reach : 0);
}

} // namespace fit
