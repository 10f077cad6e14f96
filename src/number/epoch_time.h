// Instants as seconds since 1970-01-01T00:00:00Z, the seconds of POSIX time (every day 86400
// of them, no leap seconds), exactly to the nanosecond or as the nearest double.
#pragma once

#include "number/civil_date.h"

#include <cstdint>
#include <string_view>

namespace number {

struct epoch_time {
    std::int64_t seconds = 0;      // the whole seconds, rounded toward minus infinity
    std::uint32_t nanoseconds = 0; // 0 to 999'999'999, added to them
};

// The instants of the years 0000 to 9999, UTC: from the first, up to but not including the
// second of 10000-01-01 (both exact as doubles).
inline constexpr std::int64_t first_epoch_second = first_day_of_year_0 * 86400;
inline constexpr std::int64_t end_epoch_second = first_day_of_year_10000 * 86400;

// The double nearest to `seconds` + 0.`fraction`, ties to even: `fraction` is decimal digits
// alone, of any length (empty for none), so the double is rounded once, from the exact value.
double nearest_seconds(std::int64_t seconds, std::string_view fraction);

// The double nearest to the instant, ties to even.
double to_seconds(epoch_time time);

// A count of nanoseconds between instants of the years 0000 to 9999, exact: they span about
// 3.2e20, beyond 64 bits.
__extension__ typedef __int128 wide_nanoseconds;

// The nanoseconds from `from` to `to`, negative when `to` is earlier.
constexpr wide_nanoseconds nanoseconds_between(epoch_time from, epoch_time to) {
    return (wide_nanoseconds{to.seconds} - from.seconds) * 1'000'000'000 +
           (wide_nanoseconds{to.nanoseconds} - from.nanoseconds);
}

// The instant `offset` nanoseconds after `origin` (before it when negative).
constexpr epoch_time after_nanoseconds(epoch_time origin, wide_nanoseconds offset) {
    wide_nanoseconds total =
        wide_nanoseconds{origin.seconds} * 1'000'000'000 + origin.nanoseconds + offset;
    wide_nanoseconds seconds = total / 1'000'000'000, rest = total % 1'000'000'000;
    if (rest < 0) {
        rest += 1'000'000'000;
        --seconds;
    }
    return {static_cast<std::int64_t>(seconds), static_cast<std::uint32_t>(rest)};
}

} // namespace number
