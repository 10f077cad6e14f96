// The sixteen digits of an integer below 10^16: every four-digit value in every position of
// the number, and the ends of the range, against the library's formatting; the same digits
// as words. Each test runs every path this build has: the portable steps always, the SSE2
// steps on x86-64, and the one the dispatch picked.
#include "number/simd/digit_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct digit_path {
    std::string_view name;
    void (*write_16_digits)(std::uint64_t, char*);
    number::sixteen_digit_words (*sixteen_digits)(std::uint32_t, std::uint32_t);
};

constexpr digit_path digit_paths[] = {
    {"portable", number::simd_portable::write_16_digits, number::simd_portable::sixteen_digits},
#if defined(DYDX_NUMBER_SSE2)
    {"sse2", number::simd_sse2::write_16_digits, number::simd_sse2::sixteen_digits},
#endif
    {"dispatched", number::write_16_digits, number::sixteen_digits},
};

std::string sixteen_digits(const digit_path& path, std::uint64_t n) {
    char out[16];
    path.write_16_digits(n, out);
    return {out, sizeof out};
}

std::string library_digits(std::uint64_t n) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llu", static_cast<unsigned long long>(n));
    return text;
}

TEST(DecimalDigits, EdgesOfTheRange) {
    const std::uint64_t values[] = {
        0,
        1,
        9999,
        10000,
        99999999,
        100000000, // the first value with a digit in the upper half
        9999999999999999,
        1000000000000000,
        1234567890123456,
        9000000000000009,
        10000000000001,
    };
    for (const digit_path& path : digit_paths)
        for (std::uint64_t n : values)
            EXPECT_EQ(sixteen_digits(path, n), library_digits(n)) << path.name << ' ' << n;
}

// The four-digit groups are split and converted lane by lane, so one value repeated in all
// four groups, and the same value alone in each group, cover every lane with every value.
TEST(DecimalDigits, EveryFourDigitValueInEveryGroup) {
    constexpr std::uint64_t groups[] = {1, 10000, 100000000, 1000000000000};
    for (const digit_path& path : digit_paths)
        for (std::uint64_t g = 0; g < 10000; ++g) {
            std::uint64_t all = g * (groups[0] + groups[1] + groups[2] + groups[3]);
            ASSERT_EQ(sixteen_digits(path, all), library_digits(all)) << path.name << ' ' << all;
            for (std::uint64_t place : groups) {
                std::uint64_t n = g * place + (9999 - g) * (place == 1 ? 10000 : 1);
                ASSERT_EQ(sixteen_digits(path, n), library_digits(n)) << path.name << ' ' << n;
            }
        }
}

std::string word_text(std::uint64_t word) {
    char text[8];
    std::memcpy(text, &word, 8);
    return {text, sizeof text};
}

TEST(DecimalDigits, WordsOfEveryFourDigitValueInEveryGroup) {
    for (std::uint32_t g = 0; g < 10000; ++g)
        for (std::uint32_t n : {g * 10001, g * 10000 + (9999 - g), g + (9999 - g) * 10000}) {
            const std::string eight = library_digits(n).substr(8);
            ASSERT_EQ(word_text(number::eight_digit_word(n)), eight) << n;
            const std::uint32_t other = 99999999 - n;
            for (const digit_path& path : digit_paths) {
                const number::sixteen_digit_words words = path.sixteen_digits(n, other);
                ASSERT_EQ(word_text(words.high) + word_text(words.low),
                          library_digits(n * std::uint64_t{100000000} + other))
                    << path.name << ' ' << n;
            }
        }
}

} // namespace
