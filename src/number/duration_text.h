// Durations of time-stamped data (spans, gaps, the unit of a slope): a number and a unit,
// `90s`, `5min`, `2h`, `1d`, `250ms`, read as seconds.
#pragma once

#include <cstdint>
#include <string_view>

namespace number {

enum class time_unit : std::uint8_t {
    nanosecond,
    microsecond,
    millisecond,
    second,
    minute,
    hour,
    day
};

// A unit's word and its length as a ratio of seconds, seconds_times / per_second (one of them
// 1, so a number converts with one rounding); `per` marks the words `--per` takes.
struct time_unit_word {
    time_unit unit;
    std::string_view word;
    std::uint32_t seconds_times;
    std::uint32_t per_second;
    bool per;
};

inline constexpr time_unit_word time_unit_words[] = {
    {time_unit::nanosecond, "ns", 1, 1'000'000'000, false},
    {time_unit::microsecond, "us", 1, 1'000'000, false},
    {time_unit::millisecond, "ms", 1, 1'000, false},
    {time_unit::second, "s", 1, 1, true},
    {time_unit::minute, "min", 60, 1, true},
    {time_unit::hour, "h", 3'600, 1, true},
    {time_unit::day, "d", 86'400, 1, true},
};

// The row of a unit's word (exactly as in the table, in lower case), or nullptr.
const time_unit_word* find_time_unit(std::string_view word);

enum class duration_outcome : std::uint8_t {
    ok,
    not_a_duration, // no number before the unit, or a number the strict syntax refuses
    unknown_unit,   // letters after the number that name no unit
    not_finite,     // inf, nan, or beyond the largest double once in seconds
};

struct duration_outcome_text {
    duration_outcome outcome;
    std::string_view text;
};

inline constexpr duration_outcome_text duration_outcome_texts[] = {
    {duration_outcome::ok, "a duration"},
    {duration_outcome::not_a_duration, "not a duration such as 90s, 5min, 2h or 1d"},
    {duration_outcome::unknown_unit, "not a unit of time (ns, us, ms, s, min, h, d)"},
    {duration_outcome::not_finite, "not a finite duration"},
};

std::string_view text_of(duration_outcome outcome);

// A number in the strict syntax of the data (number/strict_double.h) and right after it,
// with no blank, an optional unit of the table; a plain number is seconds, the unit of time
// stamps. `seconds` is the number, correctly rounded, times the unit: exact for integers
// below 2^53 / 86400 and for what the unit's power of ten divides exactly, otherwise within
// one more rounding. The sign is kept: whether a negative or zero duration may be used is
// the caller's rule. `seconds` is set only for `ok`.
duration_outcome read_duration(std::string_view text, double& seconds);

// read_duration's text in nanoseconds, the number read once with its decimal point moved by
// the unit's power of ten and then times 60, 3600 or 86400 for min, h and d: exact whenever
// the nanoseconds are a whole number below 2^53 (`100ms`, `0.1s` and `1e8ns` alike).
duration_outcome read_duration_nanoseconds(std::string_view text, double& nanoseconds);

// The seconds of a unit word that `--per` takes (s, min, h, d); false for any other word,
// leaving `seconds` alone.
bool read_per_unit(std::string_view word, double& seconds);

} // namespace number
