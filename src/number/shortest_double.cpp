// The shortest round-trip text from Dragonbox's public to_decimal (Debian's libdragonbox-dev,
// header-only, so that no build links a library for it: the MinGW build has none), with its
// full table of powers (no products to rebuild an entry) and inlined here. Dragonbox gives the
// digits, without trailing zeros, and the exponent; the layout is made here (bench/README.md,
// "Shortest numbers"): the significand scaled to 17 digits, its first digit and two words of
// eight (the digit steps of number/simd/), the point put into a word by shifts in a register,
// and whole words stored. A stored word may reach past the text's end, never past
// shortest_double_bytes; no byte is stored and read back (a load of bytes stored in pieces
// stalls the processor's store-to-load forwarding).
#include "number/shortest_double.h"

#include "number/decimal_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <dragonbox/dragonbox.h>

namespace number {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the point moves bytes up within a word: the first byte must be the lowest");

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

// What the bit length of a significand (up to 57 bits: below 10^17) tells of its digits: as
// many as the least value of that length has, or one more from a power of ten on.
struct length_row {
    std::uint64_t more_from;  // the power of ten from which there is one more digit
    std::uint64_t scale;      // 10^(17 - digits): the significand scaled to 17 digits
    std::uint64_t more_scale; // 10^(16 - digits), from more_from on (none with 17 digits)
    int digits;
};

constexpr auto length_rows = [] {
    std::array<length_row, 58> rows{};
    for (std::size_t bits = 1; bits < rows.size(); ++bits) {
        const std::uint64_t least = std::uint64_t{1} << (bits - 1);
        int digits = 1;
        while (powers_of_ten[digits] <= least)
            ++digits;
        rows[bits] = {powers_of_ten[digits], powers_of_ten[17 - digits],
                      powers_of_ten[digits < 17 ? 16 - digits : 0], digits};
    }
    return rows;
}();

// The significand scaled to 10^16 <= s < 10^17, its zeros after its own `count` digits.
struct scaled_significand {
    std::uint64_t value;
    int count;
};

// The scale from the bit length's row and one comparison, so that the digits do not wait for
// the digit count and a second load.
scaled_significand scaled_to_17_digits(std::uint64_t significand) {
    const length_row& row =
        length_rows[static_cast<std::size_t>(64 - std::countl_zero(significand))];
    const bool more = significand >= row.more_from;
    return {significand * (more ? row.more_scale : row.scale), row.digits + (more ? 1 : 0)};
}

// The 17 digits of a scaled significand: the first one's character, then two words of eight
// in memory order.
struct digit_words {
    char first;
    std::uint64_t middle, last;
};

digit_words digits_of(std::uint64_t scaled) {
    // The first digit and the first nine side by side, not one from the other.
    const std::uint64_t first = scaled / 10'000'000'000'000'000, nine = scaled / 100'000'000;
    const auto last = static_cast<std::uint32_t>(scaled - nine * 100'000'000);
    const auto middle = static_cast<std::uint32_t>(nine - first * 100'000'000);
    const sixteen_digit_words words = sixteen_digits(middle, last);
    return {static_cast<char>('0' + first), words.high, words.low};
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
// the last one leaves the word.
std::uint64_t with_point(std::uint64_t word, int at) {
    const std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
    return (word & below) | (std::uint64_t{'.'} << (8 * at)) | ((word & ~below) << 8);
}

// d[.ddd]e±XX, at least two exponent digits, as std::to_chars writes it. The exponent is
// written over the scaled significand's zeros after the `count` digits.
char* write_exponent_form(const digit_words& digits, int count, int exponent, char* out) {
    *out = digits.first;
    out[1] = '.';
    store(digits.middle, out + 2);
    store(digits.last, out + 10);
    out += count + (count > 1 ? 1 : 0); // a single digit has no point
    const auto magnitude = static_cast<std::uint32_t>(exponent < 0 ? -exponent : exponent);
    const std::uint32_t hundreds = magnitude / 100, tens = magnitude % 100 / 10;
    const int three = hundreds > 0 ? 1 : 0;
    // The three digits in memory order, the hundreds dropped when none, after "e" and the sign.
    std::uint64_t text = (hundreds | (tens << 8) | (magnitude % 10 << 16)) + 0x303030;
    text = (text >> (8 * (1 - three)) << 16) | ((exponent < 0 ? '-' : '+') << 8) | 'e';
    std::memcpy(out, &text, 4); // not 8: the longest text ends 5 bytes on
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

// Flattened: Dragonbox inlined here (a fifth of the run's cost of a number, bench/README.md).
[[gnu::flatten]] char* write_shortest_double(char* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    // Zero, the infinities and NaN in one test: the magnitude's bits, less one, at the top.
    if ((bits << 1) - 1 >= (std::uint64_t{0x7FF} << 53) - 1) {
        if (std::isnan(value)) return std::copy_n("nan", 3, out);
        if (bits & sign) *out++ = '-';
        return value == 0 ? std::copy_n("0", 1, out) : std::copy_n("inf", 3, out);
    }
    *out = '-';
    out += bits >> 63;
    namespace policy = jkj::dragonbox::policy;
    const auto decimal =
        jkj::dragonbox::to_decimal(std::bit_cast<double>(bits & ~sign), policy::sign::ignore,
                                   policy::trailing_zero::remove, policy::cache::full);
    const std::uint64_t significand = decimal.significand;
    const int exponent = decimal.exponent;
    const scaled_significand scaled = scaled_to_17_digits(significand);
    const digit_words digits = digits_of(scaled.value);
    const int scientific = exponent + scaled.count - 1;
    // Plain from 1e-5 up to 1e16, "1e+16" and "1.5e-06" beyond.
    if (scientific < -5 || scientific > 15)
        return write_exponent_form(digits, scaled.count, scientific, out);
    return write_plain_form(digits, scaled.count, exponent + scaled.count, out);
}

} // namespace number
