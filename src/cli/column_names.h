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
// se_d<D>_<column>, the column being its label (y_labels).
std::vector<std::string> estimate_names(const fit::fit_request& fit,
                                        const std::vector<std::string>& labels);

// The labels of the layout's y columns, in -y's order: the header's names, whether -y named
// them or gave their numbers; col<N> in a file without a header.
std::vector<std::string> y_labels(const input_layout& layout);

} // namespace cli
