// x's units: the durations read again where x's unit is known, the slopes' scale as the ratio
// of the units to the derivative's power (one rounding where both powers are exact).
#include "cli/x_units.h"

#include "cli/common/time_x.h"
#include "number/duration_text.h"
#include "number/strict_double.h"

#include <cmath>
#include <limits>

namespace cli {

namespace {

// A length of --span or --max-gap in x's units: nanoseconds for a time x; for a plain x a
// duration in --x-unit's units, a plain number as it is.
double length_in(const options& chosen, bool x_time, const std::string& text, double as_read) {
    if (x_time) {
        double nanoseconds = std::numeric_limits<double>::infinity();
        number::read_duration_nanoseconds(text, nanoseconds);
        return nanoseconds;
    }
    double plain = 0;
    if (!chosen.x_unit ||
        number::strict_double(text, plain) != number::strict_outcome::not_a_number)
        return as_read;
    return as_read / *chosen.x_unit; // a duration, in seconds as read
}

} // namespace

x_lengths in_x_units(const options& chosen, bool x_time) {
    x_lengths out{chosen.fit, chosen.max_gap, 1};
    if (chosen.fit.span)
        out.fit.span = length_in(chosen, x_time, chosen.span_text, *chosen.fit.span);
    if (chosen.max_gap)
        out.max_gap = length_in(chosen, x_time, chosen.max_gap_text, *chosen.max_gap);
    const int d = chosen.fit.derivative;
    // The d-th derivative per unit is the one per unit of x times the unit's x units to the d.
    if (x_time)
        out.estimate_scale = std::pow(nanoseconds_per_second * chosen.per.value_or(1), d);
    else if (chosen.per && chosen.x_unit)
        out.estimate_scale = std::pow(*chosen.per, d) / std::pow(*chosen.x_unit, d);
    return out;
}

std::string x_unit_problem(const options& chosen, bool x_time) {
    if (x_time && chosen.x_unit)
        return "--x-unit: x holds time stamps, whose unit is known; --x-unit is for plain numbers";
    if (!x_time && chosen.per && !chosen.x_unit)
        return "--per: x holds no time stamps; say what one unit of x is with --x-unit s, min, h "
               "or d";
    return {};
}

} // namespace cli
