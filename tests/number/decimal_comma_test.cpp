// Numbers with a decimal comma: the same syntax and conversion as the point form, checked on
// the peer vectors with their points made commas; a point is refused.
#include "number/decimal_comma.h"
#include "peer_vectors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using number::strict_double_decimal_comma;
using number::strict_outcome;

TEST(DecimalComma, Syntax) {
    const struct {
        const char* text;
        strict_outcome outcome;
        double value;
    } rows[] = {
        {"20,5", strict_outcome::ok, 20.5},
        {"-,5", strict_outcome::ok, -0.5},
        {"5,", strict_outcome::ok, 5},
        {"1,5e3", strict_outcome::ok, 1500},
        {"12", strict_outcome::ok, 12},
        {"-2e-3", strict_outcome::ok, -2e-3},
        {"inf", strict_outcome::ok, HUGE_VAL},
        {"1.234,5", strict_outcome::not_a_number, 0}, // a point groups thousands here
        {"1.5", strict_outcome::not_a_number, 0},
        {"1,234,5", strict_outcome::not_a_number, 0},
        {",", strict_outcome::not_a_number, 0},
        {"", strict_outcome::not_a_number, 0},
        {"1,5e", strict_outcome::not_a_number, 0},
        {"1e3,5", strict_outcome::not_a_number, 0},
        {"1,e999", strict_outcome::out_of_range, 0},
        {"0,00000000000000000000000000000000000000000000000000000000000000000000000000000001",
         strict_outcome::ok, 1e-80}, // longer than the copy on the stack
    };
    for (const auto& row : rows) {
        // A marker that no row expects as its result. A refused text, out of range as well as
        // malformed, must leave it in place, so a caller's value survives a failure.
        double value = -7;
        // Stops at the first wrong outcome, since the value checked next depends on it.
        ASSERT_EQ(strict_double_decimal_comma(row.text, value), row.outcome) << row.text;
        EXPECT_EQ(value, row.outcome == strict_outcome::ok ? row.value : -7) << row.text;
    }
}

TEST(DecimalComma, PeerVectorsWithCommas) {
    int with_point = 0;
    // The text comes by value, so its point can be replaced without touching the caller's string.
    const int checked = for_each_peer_vector([&](std::string text, std::uint64_t bits) {
        // Texts without a point go through unchanged and must convert as they are.
        std::size_t point = text.find('.');
        if (point != std::string::npos) {
            text[point] = ',';
            ++with_point;
        }
        double value = 0;
        ASSERT_EQ(strict_double_decimal_comma(text, value), strict_outcome::ok) << text;
        // Bits are compared rather than doubles, so a result off in its last place or with the
        // wrong sign of zero fails.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), bits) << text;
    });
    // An empty or shortened vector file would otherwise pass without checking anything. The second
    // count makes sure that enough texts really had a point turned into a comma.
    EXPECT_GT(checked, 5000) << "tests/data/decimal-to-double.txt";
    EXPECT_GT(with_point, 1000);
}

} // namespace
