// The lengths along x and the unit of the slopes, once the first x says whether x holds time
// stamps: a time x counts nanoseconds (common/time_x.h), so --span and --max-gap are read again
// in them and the estimates scaled from per nanosecond to per second or per --per's unit; a
// plain x counts what --x-unit says, or nothing --per could convert.
#pragma once

#include "cli/options.h"

#include <optional>
#include <string>

namespace cli {

struct x_lengths {
    fit::fit_request fit;          // its span in x's units
    std::optional<double> max_gap; // in x's units
    double estimate_scale = 1;     // every estimate times this
};

x_lengths in_x_units(const options& chosen, bool x_time);

// Why --per or --x-unit cannot be used with this x, or "".
std::string x_unit_problem(const options& chosen, bool x_time);

} // namespace cli
