// Strict number texts: what the syntax takes and refuses, and the conversion bit for bit
// against the peer decimal-to-double vectors.
#include "number/strict_double.h"
#include "peer_vectors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using number::strict_double;
using number::strict_outcome;

TEST(StrictDouble, Syntax) {
    const struct {
        const char* text;
        strict_outcome outcome;
    } rows[] = {
        {"12", strict_outcome::ok},
        {"+1.5", strict_outcome::ok},
        {"-.5", strict_outcome::ok},
        {"5.", strict_outcome::ok},
        {"1e5", strict_outcome::ok},
        {"1E+05", strict_outcome::ok},
        {"-2.5e-3", strict_outcome::ok},
        {"inf", strict_outcome::ok},
        {"-Infinity", strict_outcome::ok},
        {"NaN", strict_outcome::ok},
        {"+nan", strict_outcome::ok},
        {"", strict_outcome::not_a_number},
        {"-", strict_outcome::not_a_number},
        {".", strict_outcome::not_a_number},
        {"-.", strict_outcome::not_a_number},
        {"1e", strict_outcome::not_a_number},
        {"1e+", strict_outcome::not_a_number},
        {"e5", strict_outcome::not_a_number},
        {"1.5D-3", strict_outcome::not_a_number}, // the free-form reader's other letters
        {"4Q2", strict_outcome::not_a_number},
        {"1+2", strict_outcome::not_a_number}, // an exponent needs its letter here
        {"3*4", strict_outcome::not_a_number}, // no repeat counts
        {"T", strict_outcome::not_a_number},   // no truth values
        {".true.", strict_outcome::not_a_number},
        {"0x1p3", strict_outcome::not_a_number}, // no hexadecimal
        {"1.2.3", strict_outcome::not_a_number},
        {"+-1", strict_outcome::not_a_number},
        {"--1", strict_outcome::not_a_number},
        {" 1", strict_outcome::not_a_number},
        {"1 ", strict_outcome::not_a_number},
        {"nan(1)", strict_outcome::not_a_number}, // from_chars would take it
        {"infin", strict_outcome::not_a_number},
        {"1e5.0", strict_outcome::not_a_number},
        {"1e999", strict_outcome::out_of_range},
        {"-1.8e308", strict_outcome::out_of_range},
        {"1e-999", strict_outcome::ok}, // too small is zero
    };
    for (const auto& row : rows) {
        double value = 0;
        EXPECT_EQ(strict_double(row.text, value), row.outcome) << row.text;
    }
}

TEST(StrictDouble, Values) {
    const struct {
        const char* text;
        double value;
    } rows[] = {
        {"-0", -0.0},
        {"+0.0", 0.0},
        {"1e-999", 0.0},
        {"-1e-999", -0.0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324}, // the smallest subnormal
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"-INF", -HUGE_VAL},
        {"1700000000.01", 1700000000.01},
    };
    for (const auto& row : rows) {
        double value = 1;
        ASSERT_EQ(strict_double(row.text, value), strict_outcome::ok) << row.text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(row.value))
            << row.text;
    }
    double value = 0;
    ASSERT_EQ(strict_double("-nan", value), strict_outcome::ok);
    EXPECT_TRUE(std::isnan(value) && std::signbit(value));
}

// Each line of the file: the bits of the correctly rounded double, then the decimal text.
TEST(StrictDouble, PeerVectorsConvertExactly) {
    const int checked = for_each_peer_vector([](const std::string& text, std::uint64_t bits) {
        double value = 0;
        ASSERT_EQ(strict_double(text, value), strict_outcome::ok) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), bits) << text;
    });
    EXPECT_GT(checked, 5000) << "tests/data/decimal-to-double.txt";
}

} // namespace
