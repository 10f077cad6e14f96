// ISO 8601 date-times to epoch seconds: the forms taken, the table of refusals, the exact
// instant and the nearest double against Python's datetime and fractions.
#include "number/time_stamp_reader.h"
#include "time_stamp_vectors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>

namespace {

using number::epoch_time;
using number::time_stamp_outcome;

// Rows for a date alone or for 24:00 of the day before subtract 36000, the ten hours back to
// midnight: 1797588000 - 36000 = 1797552000, which is 20805 whole days.
constexpr std::int64_t stamp_2026_12_18 = 1797588000; // 2026-12-18T10:00:00Z

// How many digits the fraction of a time stamp has.
std::size_t fraction_digits(const std::string& text) {
    // Neither a date, a time nor an offset holds a point or comma, so the first one found starts
    // the fraction. In "2026-12-18T10:00:00.25Z" it is at 19 and the Z at 22, giving 22 - 19 - 1 =
    // 2 digits.
    std::size_t point = text.find_first_of(".,");
    if (point == std::string::npos) return 0;
    // The digits may run to the end of the text when no zone follows; the search then gives npos,
    // and the text's size takes its place below.
    std::size_t end = text.find_first_not_of("0123456789", point + 1);
    return (end == std::string::npos ? text.size() : end) - point - 1;
}

// Comparing bit patterns demands the very same double and tells -0.0 from 0.0, which == would call
// equal.
std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Many rows spell one instant in different ways. An offset is taken off the local time, so 15:30
// at +0530 and 04:30 at -0530 both come to 10:00 UTC; with no zone the time is read as UTC.
TEST(TimeStampReader, Forms) {
    const struct {
        const char* text;
        // The seconds are rounded down and the nanoseconds count forward from them, also before
        // 1970: a quarter second before the epoch is -1 and 750'000'000, not 0 and a negative
        // part.
        std::int64_t seconds;
        std::uint32_t nanoseconds;
    } rows[] = {
        {"2026-12-18T10:00:00Z", stamp_2026_12_18, 0},
        {"2026-12-18 10:00:00.25", stamp_2026_12_18, 250'000'000},
        {"2026-12-18t10:00:00z", stamp_2026_12_18, 0},
        {"2026-12-18T10:00", stamp_2026_12_18, 0},
        {"2026-12-18T11:00:00+01:00", stamp_2026_12_18, 0},
        {"2026-12-18T15:30:00+0530", stamp_2026_12_18, 0},
        {"2026-12-18T04:30:00-0530", stamp_2026_12_18, 0},
        {"2026-12-18T11:00+01", stamp_2026_12_18, 0},
        {"2026-12-18T10:00:00-00:00", stamp_2026_12_18, 0},
        {"2026-12-18T10:00:00,5Z", stamp_2026_12_18, 500'000'000}, // ISO's decimal comma
        {"2026-12-18T10:00:00.000000001", stamp_2026_12_18, 1},
        {"2026-12-18T10:00:00.1234567894", stamp_2026_12_18, 123'456'789},
        {"2026-12-18T10:00:00.1234567895", stamp_2026_12_18, 123'456'790}, // a tie, to even
        {"2026-12-18T10:00:00.1234567885", stamp_2026_12_18, 123'456'788},
        {"2026-12-18T10:00:00.12345678850000000000001", stamp_2026_12_18, 123'456'789},
        {"2026-12-18T09:59:59.9999999999", stamp_2026_12_18, 0}, // carried into the seconds
        {"2026-12-18", stamp_2026_12_18 - 36000, 0},
        {"1970-01-01T00:00:00Z", 0, 0},
        {"1969-12-31T23:59:59.75Z", -1, 750'000'000},
        {"2026-12-17T24:00:00", stamp_2026_12_18 - 36000, 0}, // the end of the day
        {"2026-12-17T24:00", stamp_2026_12_18 - 36000, 0},
        {"2026-12-17T24:00:00.000", stamp_2026_12_18 - 36000, 0},
        {"2024-02-29T00:00:00Z", 1709164800, 0},
        {"2000-02-29T00:00:00Z", 951782400, 0},
        {"0000-01-01T00:00:00Z", number::first_epoch_second, 0},
        {"0000-02-29T00:00:00Z", number::first_epoch_second + 59 * 86400, 0}, // a leap year
        {"0000-01-01T00:00:00-23:59", number::first_epoch_second + 86340, 0},
        {"9999-12-31T23:59:59.999999999Z", number::end_epoch_second - 1, 999'999'999},
        {"9999-12-31T23:59:59+01:00", number::end_epoch_second - 3601, 0},
        {"2038-01-19T03:14:08Z", std::int64_t{1} << 31, 0}, // past 32-bit seconds
    };
    for (const auto& row : rows) {
        // No row expects -7 or 7, so a reader that answers ok without setting both fields fails
        // here, even for the epoch row, whose result is all zeros.
        epoch_time time{-7, 7};
        ASSERT_EQ(number::read_time_stamp(row.text, time), time_stamp_outcome::ok) << row.text;
        EXPECT_EQ(time.seconds, row.seconds) << row.text;
        EXPECT_EQ(time.nanoseconds, row.nanoseconds) << row.text;
    }
}

// A text of the wrong shape is not_a_time_stamp; one of the right shape with an impossible value
// gets the outcome naming that value. The range is judged after the offset is applied:
// 0000-01-01T00:00:00+00:01 has a valid date, but its instant is a minute before the first second.
TEST(TimeStampReader, Refusals) {
    const struct {
        const char* text;
        time_stamp_outcome outcome;
    } rows[] = {
        {"", time_stamp_outcome::not_a_time_stamp},
        {"1797588000", time_stamp_outcome::not_a_time_stamp},
        {"20261218T100000Z", time_stamp_outcome::not_a_time_stamp}, // basic format: a number?
        {"2026-12-18T", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:0", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:0", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00.", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00.5", time_stamp_outcome::not_a_time_stamp}, // a fraction of minutes
        {"2026-12-18T10:00:00.2.5", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00ZZ", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00 Z", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00+1", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00+01:", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00+01:0", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00+010", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00+01:000", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00UTC", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18Z", time_stamp_outcome::not_a_time_stamp}, // no zone for a date alone
        {"2026-12-18  10:00:00", time_stamp_outcome::not_a_time_stamp},
        {" 2026-12-18T10:00:00", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T10:00:00 ", time_stamp_outcome::not_a_time_stamp},
        {"2026/12/18 10:00:00", time_stamp_outcome::not_a_time_stamp},
        {"26-12-18T10:00:00", time_stamp_outcome::not_a_time_stamp},
        {"+2026-12-18T10:00:00", time_stamp_outcome::not_a_time_stamp},
        {"12026-12-18T10:00:00", time_stamp_outcome::not_a_time_stamp},
        {"2026-1-18T10:00:00", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T1:00:00", time_stamp_outcome::not_a_time_stamp},
        {"2026-12-18T-1:00:00", time_stamp_outcome::not_a_time_stamp},
        {"2026-W51-5", time_stamp_outcome::not_a_time_stamp},
        {"2026-352", time_stamp_outcome::not_a_time_stamp},
        {"2026-02-29T00:00:00", time_stamp_outcome::no_such_date},
        {"1900-02-29", time_stamp_outcome::no_such_date},
        {"2026-13-01", time_stamp_outcome::no_such_date},
        {"2026-00-10", time_stamp_outcome::no_such_date},
        {"2026-04-31", time_stamp_outcome::no_such_date},
        {"2026-12-00", time_stamp_outcome::no_such_date},
        {"2026-12-18T25:00:00", time_stamp_outcome::no_such_time},
        {"2026-12-18T24:00:01", time_stamp_outcome::no_such_time},
        {"2026-12-18T24:01", time_stamp_outcome::no_such_time},
        {"2026-12-18T24:00:00.001", time_stamp_outcome::no_such_time},
        {"2026-12-18T10:60:00", time_stamp_outcome::no_such_time},
        {"2026-12-18T10:00:61", time_stamp_outcome::no_such_time},
        {"2016-12-31T23:59:60Z", time_stamp_outcome::leap_second}, // a real one
        {"2016-12-31T23:59:60.5Z", time_stamp_outcome::leap_second},
        {"2026-12-18T10:00:00+24:00", time_stamp_outcome::no_such_offset},
        {"2026-12-18T10:00:00-0160", time_stamp_outcome::no_such_offset},
        {"0000-01-01T00:00:00+00:01", time_stamp_outcome::out_of_range},
        {"9999-12-31T24:00:00", time_stamp_outcome::out_of_range},
        {"9999-12-31T23:00:00-01:00", time_stamp_outcome::out_of_range},
        {"9999-12-31T23:59:59.9999999999", time_stamp_outcome::out_of_range}, // rounds up
    };
    for (const auto& row : rows) {
        // The starting value appears in no valid result of these rows, so a partial write of the
        // seconds before the refusal would show.
        epoch_time time{-7, 7};
        EXPECT_EQ(number::read_time_stamp(row.text, time), row.outcome) << row.text;
        EXPECT_EQ(time.seconds, -7) << row.text; // left alone
        double seconds = -7;
        // Both readers must refuse a text for the same reason. In the last row the nanoseconds
        // carry into the year 10000, and the nearest double is 253402300800 as well.
        EXPECT_EQ(number::read_time_stamp_seconds(row.text, seconds), row.outcome) << row.text;
        EXPECT_EQ(seconds, -7) << row.text;
    }
}

// The double is rounded once, from all the digits: these ties would go the other way
// through the nanoseconds.
TEST(TimeStampReader, SecondsRoundOnceToNearest) {
    // Take the row ending in 78126: rounded to 119 nanoseconds first, it would fall below the
    // halfway point of about 119.209 and go down to 1797588000, while its full digits lie just
    // above and go up.
    const struct {
        const char* text;
        double seconds;
    } rows[] = {
        {"2026-12-18T10:00:00.25Z", 1797588000.25},
        {"1969-12-31T23:59:59.75Z", -0.25},
        {"1970-01-01T00:00:00.0000000000001Z", 1e-13}, // far below a nanosecond
        {"1969-12-31T23:59:59.9999999999999Z", -1e-13},
        // 1 + 2^-53, halfway between 1 and the next double: ties to even, down to 1...
        {"1970-01-01T00:00:01.00000000000000011102230246251565404236316680908203125Z", 1.0},
        // ... and one digit past it, up.
        {"1970-01-01T00:00:01.000000000000000111022302462515654042363166809082031251Z",
         1.0000000000000002},
        // 1797588000 + 2^-23, halfway between two doubles 2^-22 apart; the lower is even.
        {"2026-12-18T10:00:00.00000011920928955078125Z", 1797588000.0},
        {"2026-12-18T10:00:00.00000011920928955078126Z", 1797588000.0000002384185791015625},
        {"9999-12-31T23:59:59.99998Z", 253402300799.99998},
    };
    for (const auto& row : rows) {
        double seconds = 0;
        ASSERT_EQ(number::read_time_stamp_seconds(row.text, seconds), time_stamp_outcome::ok)
            << row.text;
        EXPECT_EQ(bits(seconds), bits(row.seconds)) << row.text;
    }
}

TEST(TimeStampReader, AgreesWithPythonsDatetime) {
    // The kind is already removed, so the fields are the text, the whole seconds, the nanoseconds
    // and the nearest double in hexadecimal.
    const int checked = for_each_time_stamp_vector("read", [](const auto& fields) {
        const std::string& text = fields[0];
        epoch_time time;
        // A failed ASSERT returns from the lambda only: the rest of this row is skipped, but the
        // row still counts and the next ones are still checked.
        ASSERT_EQ(number::read_time_stamp(text, time), time_stamp_outcome::ok) << text;
        EXPECT_EQ(time.seconds, std::stoll(fields[1])) << text;
        EXPECT_EQ(time.nanoseconds, std::stoul(fields[2])) << text;
        double seconds = 0;
        ASSERT_EQ(number::read_time_stamp_seconds(text, seconds), time_stamp_outcome::ok) << text;
        EXPECT_EQ(bits(seconds), bits(from_hex_text(fields[3]))) << text;
        // Up to nine digits fit the nanoseconds without loss, so to_seconds rounds the same exact
        // value as the direct reader and must give the same bits. With more digits the instant is
        // already rounded, and a second rounding may land on another double.
        if (fraction_digits(text) <= 9) { // the instant is exact
            EXPECT_EQ(bits(number::to_seconds(time)), bits(seconds)) << text;
        }
    });
    // An unreadable file gives a count of 0 and no checks at all; this bound turns that into a
    // failure.
    EXPECT_GT(checked, 1000) << "tests/data/time-stamp-vectors.txt";
}

// The sum of both parts is rounded to the nearest double. Near the end of the range doubles are
// 2^-15 apart, about 0.00003, so the last nanosecond of 9999 becomes 253402300800.0, which is
// end_epoch_second itself, although the instant lies before it.
TEST(TimeStampReader, ToSeconds) {
    const struct {
        epoch_time time;
        double seconds;
    } rows[] = {
        {{0, 0}, 0.0},
        {{-1, 750'000'000}, -0.25},
        {{stamp_2026_12_18, 250'000'000}, 1797588000.25},
        {{stamp_2026_12_18, 1}, 1797588000.000000001},
        {{number::end_epoch_second - 1, 999'999'999}, 253402300799.999999999},
        {{number::first_epoch_second, 1}, -62167219199.999999999},
    };
    for (const auto& row : rows)
        EXPECT_EQ(bits(number::to_seconds(row.time)), bits(row.seconds)) << row.time.seconds;
}

// Only the shape of the date and the character after it decide here, so true does not promise that
// the text can be read: "2026-12-18T" looks like a time stamp, yet read_time_stamp refuses it.
TEST(TimeStampReader, LooksLikeATimeStamp) {
    const struct {
        const char* text;
        bool looks;
    } rows[] = {
        {"2026-12-18T10:00:00Z", true},
        {"2026-12-18 10:00", true},
        {"2026-12-18", true},
        {"2026-13-45T99:00", true}, // the shape: data, whose values are then refused
        {"2026-12-18T", true},
        {"time", false},
        {"12.5", false},
        {"", false},
        {"2026-12-1", false},
        {"2026-12-18x", false},
        {"2026-12-18_run", false},
        {"2026/12/18", false},
        {"20261218", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(number::looks_like_time_stamp(row.text), row.looks) << row.text;
}

// Every outcome has a text of its own.
TEST(TimeStampReader, OutcomeTexts) {
    // The list is kept by hand: an outcome added to the enum is checked only once it is added here
    // too.
    const time_stamp_outcome outcomes[] = {
        time_stamp_outcome::ok,           time_stamp_outcome::not_a_time_stamp,
        time_stamp_outcome::no_such_date, time_stamp_outcome::no_such_time,
        time_stamp_outcome::leap_second,  time_stamp_outcome::no_such_offset,
        time_stamp_outcome::out_of_range,
    };
    // The set holds views, not copies, so the texts that text_of gives must outlive the loop.
    std::set<std::string_view> texts;
    for (time_stamp_outcome outcome : outcomes) {
        EXPECT_FALSE(number::text_of(outcome).empty());
        texts.insert(number::text_of(outcome));
    }
    // A set drops duplicates: if two of the seven outcomes shared a text, its size would be 6.
    EXPECT_EQ(texts.size(), std::size(outcomes));
}

} // namespace
