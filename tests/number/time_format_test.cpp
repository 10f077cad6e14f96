// Formatted time stamps: each directive read and written, the instant exact to the
// nanosecond, the faults of texts and of formats.
#include "number/time_format.h"

#include "number/civil_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using number::time_stamp_outcome;

// Reads a format that is expected to be good: an empty message means success. EXPECT is used
// because the function returns a value, which ASSERT's bare return does not allow, so a refused
// format is reported and the caller still runs on.
number::time_format format_of(const char* text) {
    number::time_format format;
    EXPECT_EQ(number::read_time_format(text, format), "") << text;
    return format;
}

TEST(TimeFormat, ReadAndWrittenBack) {
    // Midnight UTC of the rows' date, 4296 days before 1970, hence -371174400: the date rows
    // therefore work with negative seconds.
    const std::int64_t day_1958 = number::days_from_civil({1958, 3, 29}) * 86400;
    const struct {
        const char* format;
        const char* text;
        // The instant in UTC: seconds rounded down, plus nanoseconds counted forward from there,
        // so -1.5 is -2 and 500'000'000.
        number::epoch_time time;
        // Seconds east of UTC, 0 without %z. The clock time less this gives the instant:
        // 01:00:00+0100 is 3600 - 3600, exactly day_1958.
        int offset;
        // Set where the reader takes more than the writer gives: unpadded numbers, an offset with
        // a colon, digits past the nanosecond.
        const char* written; // nullptr: the text itself
    } rows[] = {
        {"%Y%m%d", "19580329", {day_1958, 0}, 0, nullptr},
        {"%d/%m/%Y %H:%M", "29/03/1958 10:07", {day_1958 + 36420, 0}, 0, nullptr},
        {"%d/%m/%Y %H:%M",
         "1/3/1958 0:07",
         {day_1958 - 28 * 86400 + 420, 0},
         0,
         "01/03/1958 00:07"},
        {"%Y-%j", "1958-088", {day_1958, 0}, 0, nullptr},
        {"%Y-%jT%H:%M:%S.%f%z",
         "1958-088T01:00:00.25+0100",
         {day_1958, 250'000'000},
         3600,
         nullptr},
        {"%Y-%jT%H:%M:%S.%f%z",
         "1958-088T01:00:00+01:00",
         {day_1958, 0},
         3600,
         "1958-088T01:00:00+0100"},
        {"%H:%M:%S,%f %Y%m%d",
         "23:59:59,9999999995 19580328",
         {day_1958, 0},
         0,
         "00:00:00 19580329"}, // the tenth digit rounds, ties to even, into the next day
        {"%s.%f", "-1.5", {-2, 500'000'000}, 0, nullptr},
        {"%s", "86400", {86400, 0}, 0, nullptr},
        {"%%%Y%m%d", "%19580329", {day_1958, 0}, 0, nullptr},
    };
    for (const auto& row : rows) {
        number::time_format format = format_of(row.format);
        number::epoch_time time;
        int offset = 0;
        ASSERT_EQ(number::read_formatted_time(row.text, format, time, offset),
                  time_stamp_outcome::ok)
            << row.text;
        EXPECT_EQ(time.seconds, row.time.seconds) << row.text;
        EXPECT_EQ(time.nanoseconds, row.time.nanoseconds) << row.text;
        EXPECT_EQ(offset, row.offset) << row.text;
        char out[80];
        std::size_t length = number::write_formatted_time(time, format, offset, out);
        EXPECT_LE(length, number::max_formatted_length(format));
        // Built from the returned length, so the check does not rely on a terminating zero.
        EXPECT_EQ(std::string(out, length), row.written ? row.written : row.text);
    }
}

TEST(TimeFormat, Faults) {
    // Good formats with bad texts. A missing or surplus digit is a mismatch with the format, while
    // 29 February or day 366 of 1958, a year of 365 days, fits the format but names no date.
    const struct {
        const char* format;
        const char* text;
        time_stamp_outcome outcome;
    } texts[] = {
        {"%Y%m%d", "195803", time_stamp_outcome::not_in_format},
        {"%Y%m%d", "195803290", time_stamp_outcome::not_in_format},
        {"%Y%m%d", "19580229", time_stamp_outcome::no_such_date},
        {"%Y-%j", "1958-366", time_stamp_outcome::no_such_date},
        {"%Y%m%d %H", "19580329 24", time_stamp_outcome::no_such_time},
        {"%Y%m%d %H:%M:%S", "19580329 23:59:60", time_stamp_outcome::leap_second},
        {"%Y%m%d%z", "19580329+2400", time_stamp_outcome::not_in_format},
        {"%s", "-62167219201", time_stamp_outcome::out_of_range}, // before 0000-01-01
    };
    for (const auto& row : texts) {
        number::epoch_time time;
        int offset = 0;
        EXPECT_EQ(number::read_formatted_time(row.text, format_of(row.format), time, offset),
                  row.outcome)
            << row.text;
    }
    // In order: no day, no date, a lone % at the end, an unknown directive, an epoch count beside
    // a year, a day of the year beside month and day, a day given twice.
    for (const char* bad :
         {"%Y%m", "%H:%M", "%Y%m%d%", "%Y%m%d%q", "%s%Y", "%Y%j%m%d", "%d%d%m%Y"}) {
        number::time_format format;
        EXPECT_NE(number::read_time_format(bad, format), "") << bad;
    }
}

} // namespace
