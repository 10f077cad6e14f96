// Seconds since the epoch written as an ISO 8601 time stamp in UTC, with the fraction's
// digits the double needs and no more: 2026-12-18T10:00:00Z, 2026-12-18T10:00:00.25Z.
#pragma once

#include "number/epoch_time.h"

#include <cstddef>

namespace number {

// `YYYY-MM-DDThh:mm:ss` (19), a point and at most 340 fraction digits (those of 5e-324),
// and `Z`.
inline constexpr std::size_t max_time_stamp_length = 361;

// Writes at most 361 characters to `out` (not terminated) and returns how many: the time
// stamp of `seconds` whose digits are the shortest decimal that reads back to the same
// double, the nearest of them (the digits of std::to_chars), so read_time_stamp_seconds gives
// `seconds` again (a zero of either sign gives +0). Writes nothing and returns 0 when `seconds` is
// not finite or lies outside the years 0000 to 9999.
std::size_t write_time_stamp(double seconds, char* out);

// `YYYY-MM-DDThh:mm:ss`, a point and at most nine fraction digits, and `Z`.
inline constexpr std::size_t max_exact_time_stamp_length = 30;

// Writes at most 30 characters to `out` (not terminated) and returns how many: the instant
// to the nanosecond, its fraction's trailing zeros left out (none at all for a whole second),
// so read_time_stamp gives `time` again. Writes nothing and returns 0 outside the years 0000
// to 9999.
std::size_t write_time_stamp(epoch_time time, char* out);

} // namespace number
