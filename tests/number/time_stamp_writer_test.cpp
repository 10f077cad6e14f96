// Epoch seconds to ISO 8601 time stamps: examples, the shortest decimals Python's repr gives,
// and the round trips with the reader.
#include "number/power_ten_table.h"
#include "number/time_stamp_reader.h"
#include "number/time_stamp_writer.h"
#include "time_stamp_reference.h"
#include "time_stamp_vectors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using number::max_time_stamp_length;
using number::time_stamp_outcome;

// The text written, with a guard byte past the longest text that must stay as it was.
std::string written(double seconds) {
    char out[max_time_stamp_length + 1];
    out[max_time_stamp_length] = '\x7f';
    std::size_t length = number::write_time_stamp(seconds, out);
    EXPECT_LE(length, max_time_stamp_length);
    EXPECT_EQ(out[max_time_stamp_length], '\x7f');
    return {out, length};
}

double read_back(const std::string& text) {
    double seconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(number::read_time_stamp_seconds(text, seconds), time_stamp_outcome::ok) << text;
    return seconds;
}

TEST(TimeStampWriter, Examples) {
    const struct {
        double seconds;
        const char* text;
    } rows[] = {
        {1797588000, "2026-12-18T10:00:00Z"},
        {1797588000.25, "2026-12-18T10:00:00.25Z"},
        {1797588000.1, "2026-12-18T10:00:00.1Z"}, // the shortest decimal, not the exact one
        {0, "1970-01-01T00:00:00Z"},
        {-0.0, "1970-01-01T00:00:00Z"},
        {-0.25, "1969-12-31T23:59:59.75Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {-86400.5, "1969-12-30T23:59:59.5Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {-62167219200, "0000-01-01T00:00:00Z"},
        {-62162035200, "0000-03-01T00:00:00Z"}, // after 0000-02-29
        {253402300799, "9999-12-31T23:59:59Z"},
        {253402300799.99997, "9999-12-31T23:59:59.99997Z"}, // the last double of the range
        {5e-324, "1970-01-01T00:00:00.000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000000000000000000005Z"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(written(row.seconds), row.text) << row.seconds;
}

TEST(TimeStampWriter, OutsideTheRangeWritesNothing) {
    const double rows[] = {
        -62167219200.000008, // the double before 0000-01-01
        253402300800,        // 10000-01-01
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        1e300,
    };
    for (double seconds : rows) {
        char out[max_time_stamp_length];
        out[0] = '\x7f';
        EXPECT_EQ(number::write_time_stamp(seconds, out), 0u) << seconds;
        EXPECT_EQ(out[0], '\x7f');
    }
}

TEST(TimeStampWriter, AgreesWithPythonsShortestDecimal) {
    const int checked = for_each_time_stamp_vector("write", [](const auto& fields) {
        double seconds = from_hex_text(fields[0]);
        EXPECT_EQ(written(seconds), fields[1]) << fields[0];
    });
    EXPECT_GT(checked, 700) << "tests/data/time-stamp-vectors.txt";
}

// The longest texts are those of the smallest magnitudes: every double below 1e-300 (the
// subnormals among them) fits the stated length.
TEST(TimeStampWriter, LongestTexts) {
    std::mt19937_64 random(20261218);
    std::size_t longest = 0;
    for (int i = 0; i < 20000; ++i) {
        auto pattern = random() % std::bit_cast<std::uint64_t>(1e-300);
        double seconds = std::bit_cast<double>(pattern | (i % 2 ? std::uint64_t{1} << 63 : 0));
        std::string text = written(seconds);
        longest = std::max(longest, text.size());
        ASSERT_EQ(read_back(text), seconds) << text;
    }
    EXPECT_GT(longest, 300u);
}

// The quick search for the digits against std::to_chars's shortest decimal: values of today
// with few digits, any value of the range, values near the epoch where the search gives way.
TEST(TimeStampWriter, SameDigitsAsToChars) {
    std::mt19937_64 random(25);
    std::uniform_real_distribution<double> anywhere(-62167219200.0, 253402300800.0);
    for (int i = 0; i < 300000; ++i) {
        double seconds = 0;
        switch (i % 4) {
        case 0: { // whole seconds, milliseconds, ..., microseconds of 1970 to 2100
            std::size_t digits = random() % 7;
            std::uint64_t units = 4102444800 * number::integer_powers_of_ten[digits];
            seconds = static_cast<double>(random() % units) / number::exact_powers_of_ten[digits];
            break;
        }
        case 1:
            seconds = anywhere(random);
            break;
        case 2:
            seconds = std::ldexp(static_cast<double>(random() >> 11), -53) * 4 - 2;
            break;
        default:
            seconds = -static_cast<double>(random() % 62167219200) / 1e3;
        }
        ASSERT_EQ(written(seconds), time_stamp_reference::reference_stamp(seconds)) << seconds;
    }
}

// parse(format(t)) == t for doubles over the whole range: uniform bit patterns below its
// ends (dense near zero) and uniform values (dense at the ends).
TEST(TimeStampWriter, EveryDoubleReadsBack) {
    std::mt19937_64 random(18122026);
    const double first = -62167219200.0, end = 253402300800.0;
    std::uniform_real_distribution<double> anywhere(first, end);
    for (int i = 0; i < 200000; ++i) {
        double seconds = 0;
        if (i % 2 == 0) {
            auto limit = std::bit_cast<std::uint64_t>(i % 4 == 0 ? end : -first);
            seconds = std::bit_cast<double>(random() % limit);
            if (i % 4 != 0) seconds = -seconds;
        } else {
            seconds = anywhere(random);
        }
        std::string text = written(seconds);
        ASSERT_FALSE(text.empty()) << seconds;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read_back(text)),
                  std::bit_cast<std::uint64_t>(seconds == 0 ? 0.0 : seconds))
            << text;
    }
}

// format(parse(s)) keeps every microsecond of s for the years 1970 to 2100: the double of a
// microsecond there is within half a microsecond of no other one.
TEST(TimeStampWriter, MicrosecondsOfTheYears1970To2100Survive) {
    std::mt19937_64 random(1970);
    const std::int64_t end = 4102444800; // 2100-01-01
    for (int i = 0; i < 300000; ++i) {
        std::int64_t whole = static_cast<std::int64_t>(random() % end);
        unsigned micro = static_cast<unsigned>(random() % 1000000);
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, "%06u", micro);
        std::string digits = fraction;
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        // The expected text from the reader's exact instant and the writer's date.
        std::string date_time = written(static_cast<double>(whole));
        date_time.pop_back(); // the Z
        std::string expected = date_time + (digits.empty() ? "" : "." + digits) + "Z";
        std::string text = date_time + "." + fraction + (i % 2 ? "Z" : "");
        ASSERT_EQ(written(read_back(text)), expected) << text;
    }
}

} // namespace
