// Time stamps in a format of one's own, strftime-like, read as exact instants and written
// back in the same format: `%d/%m/%Y %H:%M`, `%Y%m%d`, `%Y-%j`, `%s.%f`.
//   %Y  the year, four digits (0000 to 9999)
//   %m  the month, %d the day, %H the hour, %M the minute, %S the second: one or two digits
//       read, two written
//   %j  the day of the year, one to three digits read (001 to 366), three written
//   %f  the digits of a fraction of the second (or of %s), any number read (rounded to the
//       nanosecond, ties to even), to the nanosecond written without trailing zeros (one at
//       least); a point or comma right before it may be left out with it (10:00:00 in %S.%f)
//   %z  a zone: Z, z, +hh, +hhmm or +hh:mm (east of UTC is plus), written +hhmm; no %z is UTC
//   %s  seconds since 1970-01-01T00:00:00Z, with a sign for those before it
//   %%  a percent sign; any other character stands for itself
// A format names one instant: %s (and maybe %f), or %Y with %m and %d or with %j, the parts
// of the time of day being 0 where it leaves them out; each directive at most once.
#pragma once

#include "number/epoch_time.h"
#include "number/time_stamp_reader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace number {

enum class format_part : std::uint8_t {
    literal,
    year,
    month,
    day,
    hour,
    minute,
    second,
    day_of_year,
    fraction,
    zone,
    epoch_seconds,
};

struct time_format {
    struct piece {
        format_part part;
        char literal; // for format_part::literal
    };
    std::vector<piece> pieces;
    bool has(format_part part) const;
};

// The format of `text` into `format`, or what is wrong with it ("" when nothing).
std::string read_time_format(std::string_view text, time_format& format);

// The instant of `text` in `format`; `offset_seconds` the zone's offset read (0 for none).
// Outcomes as read_time_stamp's, time_stamp_outcome::not_in_format for a text that does not
// follow the format. `time` is set only for `ok`.
time_stamp_outcome read_formatted_time(std::string_view text, const time_format& format,
                                       epoch_time& time, int& offset_seconds);

// The most characters write_formatted_time writes in `format`.
std::size_t max_formatted_length(const time_format& format);

// Writes `time` in `format`, the local time `offset_seconds` east of UTC (the zone %z
// writes), at `out` (not terminated); returns how many characters, 0 when its year is not
// one of 0000 to 9999.
std::size_t write_formatted_time(epoch_time time, const time_format& format, int offset_seconds,
                                 char* out);

} // namespace number
