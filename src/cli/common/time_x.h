// A time-stamped x as the fit sees it: the nanoseconds from the run's first time stamp, in a
// double, and beside it the same count exactly in 64 bits. Below 2^53 of them (104 days from
// the first stamp, either way) the double holds them exactly; further out it is rounded (to
// 2 ns up to 208 days, 64 ns up to 4.6 years), so the rings measure distances, the fit its
// windows and the printers the stamps by the exact count (exact within 146 years of the
// first stamp, where it is clamped).
#pragma once

#include "number/epoch_time.h"

#include <cmath>
#include <cstdint>

namespace cli {

inline double x_of_stamp(number::epoch_time origin, number::epoch_time stamp) {
    return static_cast<double>(number::nanoseconds_between(origin, stamp));
}

// The exact count beside x_of_stamp's double: within +-2^62, so that the difference of any
// two fits in 64 bits; a count clamped there is exact no longer (is_exact_x says so).
inline constexpr std::int64_t most_exact_x = std::int64_t{1} << 62;

inline std::int64_t exact_x_of_stamp(number::epoch_time origin, number::epoch_time stamp) {
    const number::wide_nanoseconds n = number::nanoseconds_between(origin, stamp);
    return n > most_exact_x    ? most_exact_x
           : n < -most_exact_x ? -most_exact_x
                               : static_cast<std::int64_t>(n);
}

inline bool is_exact_x(std::int64_t exact) {
    return exact > -most_exact_x && exact < most_exact_x;
}

// The nanoseconds of an x after the origin: its exact count where it has one, else its double.
inline number::wide_nanoseconds offset_of_x(double x, const std::int64_t* exact) {
    return exact && is_exact_x(*exact) ? number::wide_nanoseconds{*exact}
                                       : static_cast<number::wide_nanoseconds>(x);
}

// The step from x `from` (exact count `from_exact`) to x `to`, by the exact counts where `to`
// has one (null: none) and both are exact, else by the doubles (NaN from a NaN `from`).
inline double exact_step(double from, std::int64_t from_exact, double to,
                         const std::int64_t* exact) {
    return exact && !std::isnan(from) && is_exact_x(*exact) && is_exact_x(from_exact)
               ? static_cast<double>(*exact - from_exact)
               : to - from;
}

// The instant of an x that x_of_stamp gave (an integral double, of at most 3.2e20).
inline number::epoch_time stamp_of_x(number::epoch_time origin, double x) {
    return number::after_nanoseconds(origin, static_cast<number::wide_nanoseconds>(x));
}

// Nanoseconds in a second: a slope per nanosecond times this is one per second.
inline constexpr double nanoseconds_per_second = 1e9;

} // namespace cli
