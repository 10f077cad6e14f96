// Number texts: the syntax, the integer and repeat-count rules, and the double conversion,
// bit for bit, against the peer decimal-to-double vectors.
#include "number/number_text.h"

#include "peer_vectors.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
#include <string>

namespace {

using number::number_fault;

TEST(NumberText, Syntax) {
    const struct {
        const char* text;
        bool ok;
    } rows[] = {
        {"12", true},
        {"+1.5", true},
        {"-.5", true},
        {"5.", true},
        {"1.5D-3", true},
        {"4Q2", true},
        {"1e", true},
        {"1+2", true},
        {"1e5.0", true}, // well formed; the
                         // conversion refuses
                         // it
        {"1-.5", true},
        {"1;2", false},
        {"--1", false},
        {"+-1", false},
        {"1..2", false},
        {"1.2.", false},
        {"1e2e3", false},
        {"1e2d3", false},
        {".e5", false},
        {"-e5", false},
        {"1-e5", false},
        {"1-", false},
        {"1e-", false},
        {"+", false},
        {".", false},
        {"", false},
        {"inf", false},
        {"1x", false},
        {"1 2", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(number::is_number_text(row.text), row.ok) << row.text;
}

struct double_case {
    std::string text;
    std::uint64_t bits;
    number_fault fault = number_fault::none;
};

TEST(NumberText, Double) {
    const double_case rows[] = {
        {"1.5-3", std::bit_cast<std::uint64_t>(0.0015)}, // a sign alone opens the exponent
        {"1+2", std::bit_cast<std::uint64_t>(100.0)},
        {"1e", 0x3ff0000000000000},
        {"+.5E+0", 0x3fe0000000000000},
        {"5.", 0x4014000000000000},
        {"0.1", 0x3fb999999999999a},
        {"-0", 0x8000000000000000},
        {"-0.000e99999999999999999999", 0x8000000000000000},
        {"1e-400", 0},
        {"-1e-400", 0x8000000000000000},
        {"1e-99999999999999999999999", 0},
        {"." + std::string(400, '0') + "1", 0},
        {std::string(400, '0') + "1e-400", 0}, // leading zeros are no significant digits
        {"1e-320", 0x7e8},
        {"4.9406564584124654e-324", 1},
        {"2.4703282292062328e-324", 1},
        {"2.4703282292062327e-324", 0}, // just below half the smallest subnormal
        {"1.7976931348623157e308", 0x7fefffffffffffff},
        {"1.7976931348623158079e308", 0x7fefffffffffffff},
        {"1.7976931348623159e308", 0, number_fault::conversion}, // rounds to infinity
        {"1e309", 0, number_fault::conversion},
        {"1e400", 0, number_fault::conversion},
        {"1e99999999999999999999999", 0, number_fault::conversion},
        {"1" + std::string(400, '0'), 0, number_fault::conversion},
        // Only 27 significant digits take part: the 28th cannot lift the value over the
        // halfway point between 1 and the next double.
        {"1.00000000000000011102230246251565404236316680908203125001", 0x3ff0000000000000},
        {"1.00000000000000011102230247", 0x3ff0000000000001},
        {"123456789012345678901234567891", 0x45f8ee90ff6c373e}, // later digits place the point
        // The 28th digit would lift the value over the halfway point; it is dropped.
        {"1.000000000000000111022302463", 0x3ff0000000000000},
        {"1234567890123456789", std::bit_cast<std::uint64_t>(1234567890123456789.0)},
        {"12345678901234567891", std::bit_cast<std::uint64_t>(12345678901234567891.0)},
        {"0.0001234567890123456789", std::bit_cast<std::uint64_t>(0.0001234567890123456789)},
        {"9007199254740993", 0x4340000000000000}, // halfway: ties go to the even neighbour
        {"9007199254740995", 0x4340000000000002},
        {"0.125", 0x3fc0000000000000},
        {"-0.00000000000000000000", 0x8000000000000000},
        {"2.2250738585072014e-308", 0x0010000000000000}, // the smallest normal double
        {"2.2250738585072011e-308", 0x000fffffffffffff}, // just below it, a subnormal
        {"8.98846567431158e307", 0x7fe0000000000000},
        {"2e308", 0, number_fault::conversion},
        {"1e0000000000000000000005", std::bit_cast<std::uint64_t>(1e5)},
        {"1e100001", 0, number_fault::conversion},
        {"0e99999999999", 0},
        {"1.5e+", 0, number_fault::syntax},
        {"1e5.0", 0, number_fault::conversion},
        {"1e5+3", 0, number_fault::conversion},
        {"1-.5", 0, number_fault::conversion},
        {"1-", 0, number_fault::syntax},
        {"1..2", 0, number_fault::syntax},
    };
    for (const double_case& row : rows) {
        SCOPED_TRACE(row.text.substr(0, 60));
        double value = 7.0;
        ASSERT_EQ(number::read_double(row.text, value), row.fault);
        if (row.fault == number_fault::none) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), row.bits);
        }
    }
}

// Formatted doubles and random digit strings read back exactly as the standard conversion
// reads them, with and without a minus sign.
TEST(NumberText, DoubleAgreesWithTheStandardConversion) {
    std::mt19937_64 random(20261218);
    for (int i = 0; i < 40000; ++i) {
        char text[64];
        if (i % 2 == 0) {
            double d = std::bit_cast<double>(random() >> 1);
            if (!std::isfinite(d)) continue;
            std::snprintf(text, sizeof text, "%.*g", static_cast<int>(random() % 17) + 1, d);
        } else {
            std::uint64_t digits = random() % 10000000000000000000u;
            int exponent = static_cast<int>(random() % 700) - 360;
            std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(digits),
                          exponent);
        }
        // Appended rather than "-" + std::string(text), which trips a false -Werror=restrict
        // of g++ 12 at -O3 inside the library's copy.
        std::string negative = "-";
        negative += text;
        for (const std::string& written : {std::string(text), negative}) {
            double expected = 0;
            const char* end = written.data() + written.size();
            if (std::from_chars(written.data(), end, expected).ec != std::errc()) continue;
            double value = 0;
            ASSERT_EQ(number::read_double(written, value), number_fault::none) << written;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
                << written;
        }
    }
}

struct integer_case {
    const char* text;
    std::int32_t value;
    number_fault fault;
};

void expect_integers(std::span<const integer_case> rows,
                     number_fault (*convert)(std::string_view, std::int32_t&)) {
    for (const integer_case& row : rows) {
        std::int32_t value = 99;
        ASSERT_EQ(convert(row.text, value), row.fault) << row.text;
        if (row.fault == number_fault::none) {
            EXPECT_EQ(value, row.value) << row.text;
        }
    }
}

TEST(NumberText, Integer) {
    const integer_case rows[] = {
        {"4", 4, number_fault::none},
        {"+5", 5, number_fault::none},
        {"-0", 0, number_fault::none},
        {"000000000000000000000000042", 42, number_fault::none},
        {"2147483647", 2147483647, number_fault::none},
        {"-2147483648", -2147483647 - 1, number_fault::none},
        {"6.9", 6, number_fault::none},
        {"-6.9", -6, number_fault::none},
        {"1e1", 10, number_fault::none},
        {"2147483647.9", 2147483647, number_fault::none},
        {"-2147483648.9", -2147483647 - 1, number_fault::none},
        {"2147483648", 0, number_fault::conversion},
        {"-2147483649", 0, number_fault::conversion},
        {"99999999999999999999999", 0, number_fault::conversion},
        {"2147483648.0", 0, number_fault::conversion}, // truncated, still outside 32 bits
        {"1e10", 0, number_fault::conversion},
        {"1+2", 0, number_fault::conversion}, // a sign after the start, with no point
        {"1e400", 0, number_fault::conversion},
        {"1-", 0, number_fault::syntax},
        {"1x", 0, number_fault::syntax},
    };
    expect_integers(rows, number::read_integer);
}

TEST(NumberText, RepeatCount) {
    const integer_case rows[] = {
        {"3", 3, number_fault::none},         {"-2", -2, number_fault::none},
        {"1.5", 0, number_fault::conversion}, {"1e1", 0, number_fault::conversion},
        {"1+2", 0, number_fault::conversion}, {"2147483648", 0, number_fault::conversion},
        {"+", 0, number_fault::syntax},       {"1;", 0, number_fault::syntax},
    };
    expect_integers(rows, number::read_repeat_count);
}

// Every peer vector converts to exactly its bits, and with a minus sign to the negated bits.
TEST(NumberText, PeerVectors) {
    const int checked = for_each_peer_vector([](const std::string& text, std::uint64_t expected) {
        double value = 0;
        ASSERT_EQ(number::read_double(text, value), number_fault::none) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), expected) << text;
        ASSERT_EQ(number::read_double("-" + text, value), number_fault::none) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), expected | 0x8000000000000000) << text;
    });
    EXPECT_GT(checked, 0) << "cannot read the peer vectors";
}

} // namespace
