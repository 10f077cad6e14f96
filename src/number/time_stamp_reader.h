// ISO 8601 date-times of data files, read as exact seconds since the epoch:
//   2026-12-18T10:00:00Z   2026-12-18 10:00:00.25   2026-12-18T11:00+01:00   2026-12-18
// The whole text must be a date `YYYY-MM-DD` (years 0000 to 9999, proleptic Gregorian),
// optionally followed by `T`, `t` or one blank and a time `hh:mm` or `hh:mm:ss`, the seconds
// optionally with a fraction (`.` or `,` and at least one digit, any number of them), then
// optionally a zone: `Z` or `z`, or an offset `+hh:mm`, `-hhmm` or `+hh` (east of UTC is
// plus). No zone means UTC; a date alone is its midnight, UTC.
// Decided here:
//   - 24:00 and 24:00:00 (a fraction of zeros only) are the end of the day, the next one's
//     00:00:00, as ISO 8601 allows; any other hour 24 is no time of day.
//   - A leap second (:60) is refused: seconds since the epoch count 86400 to every day and
//     have no place for it (folding it onto a neighbour would make x go back or repeat).
//   - The instant read (after its rounding) must lie in the years 0000 to 9999, UTC, so that
//     every time stamp read is one the writer can write again.
//   - No basic format (20261218T100000Z: a number), no week or ordinal dates, no years
//     beyond four digits, no blanks around the parts.
#pragma once

#include "number/epoch_time.h"

#include <cstdint>
#include <string_view>

namespace number {

enum class time_stamp_outcome : std::uint8_t {
    ok,
    not_a_time_stamp, // breaks the syntax above
    no_such_date,     // month 13, 2026-02-29, 2026-04-31
    no_such_time,     // hour 25 (or 24 not at the end of the day), minute 60, second 61
    leap_second,      // second 60
    no_such_offset,   // an offset hour above 23 or minute above 59
    out_of_range,     // in UTC before 0000-01-01 or from 10000-01-01 on
    not_in_format,    // a text that does not follow its time format (time_format.h)
};

struct time_stamp_outcome_text {
    time_stamp_outcome outcome;
    std::string_view text;
};

inline constexpr time_stamp_outcome_text time_stamp_outcome_texts[] = {
    {time_stamp_outcome::ok, "a time stamp"},
    {time_stamp_outcome::not_a_time_stamp, "not an ISO 8601 date-time"},
    {time_stamp_outcome::no_such_date, "no such date"},
    {time_stamp_outcome::no_such_time, "no such time of day"},
    {time_stamp_outcome::leap_second, "a leap second, which seconds since the epoch do not count"},
    {time_stamp_outcome::no_such_offset, "no such zone offset"},
    {time_stamp_outcome::out_of_range, "outside the years 0000 to 9999"},
    {time_stamp_outcome::not_in_format, "not a time stamp of the time format"},
};

// What the outcome says, for a message about the text.
std::string_view text_of(time_stamp_outcome outcome);

// The instant of `text`: the fraction rounded to the nearest nanosecond, ties to even (the
// digits after the ninth only round). `time` is set only for `ok`.
time_stamp_outcome read_time_stamp(std::string_view text, epoch_time& time);

// The instant of `text` as the double nearest to its exact value (all the fraction's
// digits), ties to even. `seconds` is set only for `ok`.
time_stamp_outcome read_time_stamp_seconds(std::string_view text, double& seconds);

// True when `text` has the shape of a time stamp, whether or not its date and time exist:
// `DDDD-DD-DD` (D a digit) at the start, then its end, `T`, `t` or a blank. A field of this
// shape on a first line makes it data, not a header.
bool looks_like_time_stamp(std::string_view text);

} // namespace number
