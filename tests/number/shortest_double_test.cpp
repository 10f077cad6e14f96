// The shortest round-trip text: the layout of each range, the edges between the plain and the
// exponent form, the round trip itself over many bit patterns, and the same bytes as the
// layout of std::to_chars's digits (the writer before Dragonbox) on random bit patterns and on
// the doubles of the peer decimal-to-double vectors.
#include "number/shortest_double.h"

#include "number/peer_vectors.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

std::string shortest(double value) {
    char text[number::shortest_double_bytes];
    char* end = number::write_shortest_double(text, value);
    return {text, end};
}

// The layout from std::to_chars's shortest scientific form: plain for decimal exponents -5 to
// 15 (the digits with zeros around them, a point only before a fraction), as it is beyond.
std::string from_to_chars(double value) {
    if (std::isnan(value)) return "nan";
    char scientific[32];
    char* end = std::to_chars(scientific, scientific + sizeof scientific, value,
                              std::chars_format::scientific)
                    .ptr;
    std::string text(scientific, end);
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    if (std::isinf(value)) return text;
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent < -5 || exponent > 15) return text;
    std::string sign = text[0] == '-' ? "-" : "";
    std::string digits;
    for (char ch : text.substr(0, e))
        if (ch >= '0' && ch <= '9') digits += ch;
    if (exponent < 0) return sign + "0." + std::string(-exponent - 1, '0') + digits;
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0');
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

TEST(ShortestDouble, Layout) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {1700000000.0, "1700000000"}, // an integral value has no ".0"
        {1700000000.223456, "1700000000.223456"},
        {0.1, "0.1"},
        {123.456, "123.456"},
        {1e-5, "0.00001"}, // the smallest plain magnitude
        {1.5e-5, "0.000015"},
        {9.999999999999999e-6, "9.999999999999999e-06"},
        {1e-6, "1e-06"},
        {1e15, "1000000000000000"},
        {9999999999999998.0, "9999999999999998"}, // the largest plain magnitude below 1e16
        {1e16, "1e+16"},
        {1.2345e20, "1.2345e+20"},
        {-2.2250738585072014e-308, "-2.2250738585072014e-308"}, // 24 bytes, the most
        {-1.2345678901234568e-5, "-0.000012345678901234568"},   // 24 bytes in plain form
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"}, // whatever its sign bit
    };
    for (const auto& row : rows)
        EXPECT_EQ(shortest(row.value), row.text) << row.text;
}

// Every text reads back as its double, holds the digits of std::to_chars's shortest form
// (so no fewer exist) and keeps within the buffer.
TEST(ShortestDouble, RoundTripsWithTheShortestDigits) {
    std::mt19937_64 bits(20261218);
    for (int i = 0; i < 200000; ++i) {
        double value = std::bit_cast<double>(bits());
        if (!std::isfinite(value)) continue;
        if (i % 2 == 0) value = std::ldexp(std::fmod(value, 1.0), static_cast<int>(i % 120) - 60);
        std::string text = shortest(value);
        ASSERT_LE(text.size(), number::shortest_double_bytes);
        double back = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(error, std::errc{}) << text;
        ASSERT_EQ(end, text.data() + text.size()) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
        char scientific[32];
        char* s_end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific)
                          .ptr;
        std::string digits;
        for (const char* at = scientific; at < s_end && *at != 'e'; ++at)
            if (*at >= '0' && *at <= '9') digits += *at;
        std::string shown;
        for (char ch : text.substr(0, text.find('e')))
            if (ch >= '0' && ch <= '9') shown += ch;
        // Plain text adds only zeros around the digits.
        ASSERT_NE(shown.find(digits.substr(0, digits.find_last_not_of('0') + 1)), std::string::npos)
            << text;
    }
}

// 10^6 random bit patterns (DYDX_SHORTEST_PATTERNS sets another count: 10^7 were checked
// once), every exponent of ten near the edges of the plain form, and the vectors' doubles.
TEST(ShortestDouble, SameBytesAsTheLayoutOfToChars) {
    const char* asked = std::getenv("DYDX_SHORTEST_PATTERNS");
    const long patterns = asked ? std::atol(asked) : 1000000;
    std::mt19937_64 bits(20270103);
    for (long i = 0; i < patterns; ++i) {
        const double value = std::bit_cast<double>(bits());
        ASSERT_EQ(shortest(value), from_to_chars(value)) << std::bit_cast<std::uint64_t>(value);
    }
    for (int exponent = -8; exponent <= 18; ++exponent)
        for (double digits : {1.0, 1.5, 9.999999999999999, 1.2345678901234567})
            for (double sign : {1.0, -1.0}) {
                const double value = sign * digits * std::pow(10.0, exponent);
                for (double near :
                     {std::nextafter(value, 0.0), value, std::nextafter(value, 2 * value)})
                    ASSERT_EQ(shortest(near), from_to_chars(near)) << near;
            }
    const int checked = for_each_peer_vector([](const std::string&, std::uint64_t bits) {
        const double value = std::bit_cast<double>(bits);
        ASSERT_EQ(shortest(value), from_to_chars(value)) << bits;
        ASSERT_EQ(shortest(-value), from_to_chars(-value)) << bits;
    });
    EXPECT_GT(checked, 5000) << "tests/data/decimal-to-double.txt";
}

} // namespace
