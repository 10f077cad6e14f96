// Long windows through the Chebyshev basis (window_basis.h) side by side: each lane of a
// vector one window, doing window_basis's operations in their order (the largest distance,
// the moments, the weights at the centre and their sum against the y differences), so each
// estimate has the bits of the one-window path.
#pragma once

#include "fit/fit_request.h"
#include "fit/simd/instruction_set.h"
#include "fit/simd/lane_poly.h"
#include "fit/window_basis.h"

#include <cstdint>

namespace fit {

// The windows of `lanes` (lane_poly.h) through the basis: value[k] receives the estimate
// where outcome[k] is fitted, NaN where it is none, and error[k] (when error is not null) its
// standard error; a lane whose outcome is by_qr holds nothing of use (its window goes by
// window_poly).
struct basis_windows {
    lane_windows lanes;
    basis_outcome* outcome;
    // A kernel's weighted fit (window_basis with the kernel's weights) unless uniform; its
    // reach half the span with a span (span_reach > 0), else each window's largest |du|.
    kernel_kind kernel = kernel_kind::uniform;
    double span_reach = 0;
};

// `set` must be supported.
void estimate_basis_lanes(const basis_windows& windows, lane_scratch& scratch, instruction_set set);

} // namespace fit
