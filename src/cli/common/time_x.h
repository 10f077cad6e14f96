// A time-stamped x as the fit sees it: the nanoseconds from the run's first time stamp, in a
// double. Below 2^53 of them (104 days from the first stamp, either way) the double holds
// them exactly, so that the fit's differences, the spans and the gaps are exact; further out
// the count is rounded to the nearest double (to 2 ns up to 208 days, 64 ns up to 4.6 years,
// 2 us up to 150 years), and so is the stamp written back.
#pragma once

#include "number/epoch_time.h"

namespace cli {

inline double x_of_stamp(number::epoch_time origin, number::epoch_time stamp) {
    return static_cast<double>(number::nanoseconds_between(origin, stamp));
}

// The instant of an x that x_of_stamp gave (an integral double, of at most 3.2e20).
inline number::epoch_time stamp_of_x(number::epoch_time origin, double x) {
    return number::after_nanoseconds(origin, static_cast<number::wide_nanoseconds>(x));
}

// Nanoseconds in a second: a slope per nanosecond times this is one per second.
inline constexpr double nanoseconds_per_second = 1e9;

} // namespace cli
