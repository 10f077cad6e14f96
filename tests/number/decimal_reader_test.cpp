// The one decimal reader: where each syntax's usual text ends and what it leaves to its reader's
// further rules, and its value against the standard conversion at every count of digits.
#include "number/decimal_reader.h"
#include "number/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

using number::decimal_syntax;

// The usual texts where they start, in both syntaxes; 0 where the reader's own rules decide.
TEST(DecimalReader, LengthOfTheUsualText) {
    constexpr std::size_t declined = 0;
    const struct {
        const char* text;
        std::size_t data, free_form;
    } rows[] = {
        {"1.5 2", 3, 3},
        {"-0.72908800722492262", 20, 20},
        {"+1.5,", 4, 4},
        {"+-1", declined, declined},
        {"+", declined, declined},
        {"1.5*2", 3, 3}, // the free-form reader tells a repeat count by the asterisk
        {"1e5.0", 3, 3},
        {"1E+05", 5, 5},
        {"2.5D+3)", 3, 6}, // the free-form exponent letters
        {"7.q", 2, 3},
        {"1e", 1, 2}, // a letter alone is 0 in free form
        {"1e+", 1, declined},
        {"1+2", 1, 3}, // an exponent by its sign alone
        {"1-", 1, declined},
        {"2e+7", 4, 4},
        {".e5", declined, declined},
        {"T", declined, declined},
        {"", declined, declined},
        {"inf", declined, declined}, // the words are the strict reader's
        {"-nan", declined, declined},
        {"1e400", declined, declined}, // beyond the range: each reader has its fault
        {"1e-400", declined, declined},
        {"0x1p3", 1, 1}, // no hexadecimal
        {"12345678901234567890", 20, 20},
        {"123456789012345678901234567", 27, 27},
        {"1234567890123456789012345678", 28, declined}, // more digits than count
        {"0.000000000000000000000000001", 29, 29},      // the quick steps' own
        {"1.2345678\xb5", 9, 9},
        {"1.2345678/", 9, 9},
    };
    for (const auto& row : rows) {
        double value = 7.0;
        EXPECT_EQ(number::read_plain_decimal(row.text, decimal_syntax::data, value), row.data)
            << row.text;
        EXPECT_EQ(number::read_plain_decimal(row.text, decimal_syntax::free_form, value),
                  row.free_form)
            << row.text;
    }
}

// A declined text leaves the value alone.
TEST(DecimalReader, DeclinedTextLeavesTheValue) {
    double value = 7.0;
    ASSERT_EQ(number::read_plain_decimal("1d+", decimal_syntax::free_form, value), 0u);
    EXPECT_EQ(value, 7.0);
    ASSERT_EQ(number::read_plain_decimal("nan", decimal_syntax::data, value), 0u);
    EXPECT_EQ(value, 7.0);
}

// Every count of digits before and after the point, with and without an exponent, at the end
// of the text or with more after it: the standard conversion's value and the number text's
// length, declined in free form only past 27 characters (all with more than 19 digits).
TEST(DecimalReader, EveryDigitCount) {
    std::mt19937_64 random(20261219);
    auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + (i == 0 ? 1 + random() % 9 : random() % 10));
        return text;
    };
    for (int whole = 0; whole <= 8; ++whole) {
        for (int fraction = whole == 0 ? 1 : 0; fraction <= 21; ++fraction) {
            for (const char* sign : {"", "-", "+"}) {
                for (const char* exponent : {"", "e-3"}) {
                    std::string number = sign + digits(whole) + "." + digits(fraction) + exponent;
                    const std::size_t unsigned_length = number.size() - (*sign == '+');
                    double expected = 0;
                    const char* from = number.data() + (*sign == '+');
                    std::from_chars(from, number.data() + number.size(), expected);
                    for (const char* after : {"", " 2.5", ",", "\xb5", " 0.125 0.25 0.5 1"}) {
                        std::string text = number + after;
                        SCOPED_TRACE(text);
                        for (decimal_syntax syntax :
                             {decimal_syntax::data, decimal_syntax::free_form}) {
                            double value = 7.0;
                            std::size_t length = number::read_plain_decimal(text, syntax, value);
                            if (syntax == decimal_syntax::free_form &&
                                unsigned_length > number::significant_digits) {
                                EXPECT_EQ(length, 0u);
                                continue;
                            }
                            ASSERT_EQ(length, number.size());
                            EXPECT_EQ(std::bit_cast<std::uint64_t>(value),
                                      std::bit_cast<std::uint64_t>(expected));
                        }
                    }
                }
            }
        }
    }
}

// Short random texts of number characters: in the data files' syntax the reader takes what
// std::from_chars takes (a plus sign before a digit or point allowed, finite values only), to
// the bit; in free form what it takes reads as the same double through read_double's own
// conversion of the 27-digit text.
TEST(DecimalReader, RandomTextsAgainstTheOtherConversions) {
    std::mt19937_64 random(20270105);
    constexpr std::string_view alphabet = "0123456789000111.eE+-dDqQ 9";
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        for (std::size_t n = 1 + random() % 14; n > 0; --n)
            text += alphabet[random() % alphabet.size()];
        SCOPED_TRACE(text);
        const char* begin = text.data();
        const char* end = begin + text.size();
        const char* at = begin + (*begin == '+' && text.size() > 1 && begin[1] != '-');
        double expected = 0;
        auto [stop, ec] = std::from_chars(at, end, expected);
        const bool taken = *at != '+' && ec == std::errc{} && std::isfinite(expected);
        double value = 7.0;
        const std::size_t length = number::read_plain_decimal(text, decimal_syntax::data, value);
        ASSERT_EQ(length, taken ? static_cast<std::size_t>(stop - begin) : 0u);
        if (taken) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected));
        }
        const std::size_t free = number::read_plain_decimal(text, decimal_syntax::free_form, value);
        if (free == 0) continue;
        double again = 7.0;
        ASSERT_EQ(number::read_double(text.substr(0, free), again), number::number_fault::none);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(again));
    }
}

} // namespace
