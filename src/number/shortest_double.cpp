// The shortest round-trip text from {fmt}'s Dragonbox, header-only so that no build links a
// library for it (the MinGW build has none). Dragonbox gives the digits and the exponent; the
// layout is written here, straight into place: formatting through {fmt}'s own layout and
// setting its e-05 form out again cost twice as long as the digits themselves
// (bench/README.md, "Shortest numbers").
#include "number/shortest_double.h"

#include "number/decimal_digits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace number {

namespace {

constexpr std::uint64_t powers_of_ten[] = {1,
                                           10,
                                           100,
                                           1'000,
                                           10'000,
                                           100'000,
                                           1'000'000,
                                           10'000'000,
                                           100'000'000,
                                           1'000'000'000,
                                           10'000'000'000,
                                           100'000'000'000,
                                           1'000'000'000'000,
                                           10'000'000'000'000,
                                           100'000'000'000'000,
                                           1'000'000'000'000'000,
                                           10'000'000'000'000'000,
                                           100'000'000'000'000'000};

static_assert(std::endian::native == std::endian::little,
              "the digits are moved within words as bytes in memory order, the first lowest");

// The decimal digits of `value` (from 1 up to 10^17) by the bit length's estimate.
int digit_count(std::uint64_t value) {
    const int estimate = ((64 - std::countl_zero(value)) * 1233) >> 12;
    return estimate + (value >= powers_of_ten[estimate] ? 1 : 0);
}

// The 17 digits of a significand scaled to 10^16 <= s < 10^17: the first one's character,
// then two words of eight in memory order. Dividing by constants alone (multiplications).
struct digit_words {
    char first;
    std::uint64_t middle, last;
};

digit_words digits_of(std::uint64_t scaled) {
    constexpr std::uint64_t sixteen = 10'000'000'000'000'000;
    const std::uint64_t first = scaled / sixteen;
    const sixteen_digit_words rest = sixteen_digits(scaled - first * sixteen);
    return {static_cast<char>('0' + first), rest.high, rest.low};
}

void store(std::uint64_t word, char* out) {
    std::memcpy(out, &word, 8);
}

// All 17 digits at out[0, 17).
void store_digits(const digit_words& digits, char* out) {
    *out = digits.first;
    store(digits.middle, out + 1);
    store(digits.last, out + 9);
}

// `word` with a point before its byte `at` (0 to 7): the bytes from there move up by one and
// the last one leaves the word. Made in a register: storing the pieces and loading them back
// would stall the load.
std::uint64_t with_point(std::uint64_t word, int at) {
    const std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
    return (word & below) | (std::uint64_t{'.'} << (8 * at)) | ((word & ~below) << 8);
}

// d[.ddd]e±XX, at least two exponent digits, as std::to_chars writes it. The scaled
// significand's zeros after the `count` digits are overwritten by the exponent.
char* write_exponent_form(const digit_words& digits, int count, int exponent, char* out) {
    *out = digits.first;
    out[1] = '.';
    store(digits.middle, out + 2);
    store(digits.last, out + 10);
    out += count + (count > 1 ? 1 : 0); // a single digit has no point
    const auto magnitude = static_cast<std::uint32_t>(exponent < 0 ? -exponent : exponent);
    const std::uint32_t hundreds = magnitude / 100, tens = magnitude % 100 / 10;
    const int three = hundreds > 0 ? 1 : 0;
    // "e", the sign and three digits in memory order, the hundreds dropped when none.
    std::uint64_t text = hundreds | (tens << 8) | (magnitude % 10 << 16);
    text = ((text + 0x303030) >> (8 * (1 - three)) << 16) | ((exponent < 0 ? '-' : '+') << 8) | 'e';
    std::memcpy(out, &text, 4);
    out[4] = static_cast<char>(text >> 32);
    return out + 4 + three;
}

// The `count` digits with the point `point` digits in (point <= 0: before them, after zeros;
// point >= count: none, zeros after them, which are the scaled significand's own).
char* write_plain_form(const digit_words& digits, int count, int point, char* out) {
    if (point <= 0) { // "0." and at most four zeros
        std::memcpy(out, "0.000000", 8);
        out += 2 - point;
        store_digits(digits, out);
        return out + count;
    }
    if (point >= count) {
        store_digits(digits, out);
        return out + point;
    }
    *out = digits.first;
    if (point <= 8) {
        store(with_point(digits.middle, point - 1), out + 1);
        out[9] = static_cast<char>(digits.middle >> 56);
        store(digits.last, out + 10);
    } else {
        store(digits.middle, out + 1);
        store(with_point(digits.last, point - 9), out + 9);
        out[17] = static_cast<char>(digits.last >> 56);
    }
    return out + count + 1;
}

} // namespace

char* write_shortest_double(char* out, double value) {
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    if (std::signbit(value)) *out++ = '-';
    if (std::isinf(value)) return std::copy_n("inf", 3, out);
    if (value == 0) {
        *out = '0';
        return out + 1;
    }
    auto decimal = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    std::uint64_t significand = decimal.significand;
    int exponent = decimal.exponent;
    while (significand % 10 == 0) { // the fewest digits: no trailing zeros
        significand /= 10;
        ++exponent;
    }
    const int count = digit_count(significand);
    const digit_words digits = digits_of(significand * powers_of_ten[17 - count]);
    const int scientific = exponent + count - 1;
    // Plain from 1e-5 up to 1e16, "1e+16" and "1.5e-06" beyond.
    if (scientific < -5 || scientific > 15)
        return write_exponent_form(digits, count, scientific, out);
    return write_plain_form(digits, count, exponent + count, out);
}

} // namespace number
