// The kernels of each vector set, for the dispatch table (dispatch.cpp) alone: the portable
// ones in every build, the x86 ones only where the compiler builds for x86-64.
#pragma once

#include "fit/simd/lane_basis.h"
#include "fit/simd/lane_poly.h"
#include "fit/simd/reused_weights.h"
#include "fit/simd/slope_error_lanes.h"
#include "fit/simd/vector_fit.h"

#include <vector>

namespace fit::simd {

void fit_windows_portable(const window_run& w);
void fit_windows_with_errors_portable(const error_windows& w);
void estimate_lanes_portable(const lane_windows& lw, lane_scratch& scratch);
void estimate_basis_lanes_portable(const basis_windows& bw, lane_scratch& scratch);
bool sum_reused_portable(const reuse_block& b);
void residuals_reused_portable(const reuse_residuals& r, std::vector<double>& scratch);

#if defined(__x86_64__)
void fit_windows_sse2(const window_run& w);
void fit_windows_avx2(const window_run& w);
void fit_windows_avx512(const window_run& w);
void fit_windows_with_errors_sse2(const error_windows& w);
void fit_windows_with_errors_avx2(const error_windows& w);
void fit_windows_with_errors_avx512(const error_windows& w);
void estimate_lanes_avx2(const lane_windows& lw, lane_scratch& scratch);
void estimate_lanes_avx512(const lane_windows& lw, lane_scratch& scratch);
void estimate_basis_lanes_avx2(const basis_windows& bw, lane_scratch& scratch);
void estimate_basis_lanes_avx512(const basis_windows& bw, lane_scratch& scratch);
bool sum_reused_avx2(const reuse_block& b);
void residuals_reused_avx2(const reuse_residuals& r, std::vector<double>& scratch);
#endif

} // namespace fit::simd
