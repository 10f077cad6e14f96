// The header's names of the estimates: what each column after x holds.
#pragma once

#include "cli/input/input_layout.h"
#include "fit/fit_request.h"

#include <string>
#include <vector>

namespace cli {

// One name per estimate column, in line order: for each y column its estimate, then its
// standard error when the fit has them. Today's slopes of one y column keep the name "dydx"
// ("se_dydx"); otherwise d<D>_<column> (d2_temp, d0_temp the smoothed value) and
// se_d<D>_<column>, the column being its header name as -y gave it, or col<N> for a number.
std::vector<std::string> estimate_names(const fit::fit_request& fit,
                                        const std::vector<column_choice>& y);

} // namespace cli
