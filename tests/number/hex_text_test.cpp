// Hexadecimal texts: every digit without a width, the low digits with one, in either case.
#include "number/hex_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using number::hex_letters;

TEST(HexText, DigitsWidthAndCase) {
    const struct {
        std::uint64_t value;
        hex_letters letters;
        std::size_t width;
        const char* text;
    } rows[] = {
        {0, hex_letters::lower, 0, "0"},
        {31, hex_letters::lower, 0, "1f"},
        {0xFFFFFFFFFFFFFFFF, hex_letters::lower, 0, "ffffffffffffffff"},
        {0xABC, hex_letters::upper, 8, "00000ABC"},
        {0, hex_letters::upper, 8, "00000000"},
        {0x123456789AB, hex_letters::upper, 8, "456789AB"}, // only the low digits
        {0xFEDCBA9876543210, hex_letters::upper, 16, "FEDCBA9876543210"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(number::to_hex(row.value, row.letters, row.width).view(), row.text) << row.text;
}

} // namespace
