// The shortest round-trip text from {fmt}'s Dragonbox, header-only so that no build links a
// library for it (the MinGW build has none). Dragonbox gives the digits and the exponent; the
// layout is written here, straight into place: formatting through {fmt}'s own layout and
// setting its e-05 form out again cost twice as long as the digits themselves
// (bench/README.md, "Shortest numbers").
#include "number/shortest_double.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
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

// "00" to "99", two characters each.
constexpr auto digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The decimal digits of `value` (from 1 up to 10^17) by the bit length's estimate.
int digit_count(std::uint64_t value) {
    const int estimate = ((64 - std::countl_zero(value)) * 1233) >> 12;
    return estimate + (value >= powers_of_ten[estimate] ? 1 : 0);
}

void write_pair(std::uint32_t value, char* out) {
    std::memcpy(out, &digit_pairs[2 * value], 2);
}

// `value` (below 10^width) as exactly `width` digits, zeros first, at out[0, width). Every
// digit is stored in its place once, never read back (a read of bytes just stored in pieces
// stalls the processor); eight digits at a time from two independent halves.
void write_fixed(std::uint64_t value, int width, char* out) {
    while (width > 8) {
        const auto low = static_cast<std::uint32_t>(value % 100'000'000);
        value /= 100'000'000;
        width -= 8;
        const std::uint32_t high_half = low / 10'000, low_half = low % 10'000;
        write_pair(high_half / 100, out + width);
        write_pair(high_half % 100, out + width + 2);
        write_pair(low_half / 100, out + width + 4);
        write_pair(low_half % 100, out + width + 6);
    }
    auto rest = static_cast<std::uint32_t>(value);
    for (; width >= 2; width -= 2) {
        write_pair(rest % 100, out + width - 2);
        rest /= 100;
    }
    if (width == 1) *out = static_cast<char>('0' + rest);
}

// d[.ddd]e±XX, at least two exponent digits, as std::to_chars writes it.
char* write_exponent_form(std::uint64_t significand, int count, int exponent, char* out) {
    const std::uint64_t scale = powers_of_ten[count - 1];
    *out++ = static_cast<char>('0' + significand / scale);
    if (count > 1) {
        *out++ = '.';
        write_fixed(significand % scale, count - 1, out);
        out += count - 1;
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 100) {
        write_pair(static_cast<std::uint32_t>(magnitude), out);
        return out + 2;
    }
    write_fixed(static_cast<std::uint64_t>(magnitude), 3, out);
    return out + 3;
}

// The `count` digits of `significand` with the point `point` digits in (point <= 0: before
// them, after zeros; point >= count: none, zeros after them).
char* write_plain_form(std::uint64_t significand, int count, int point, char* out) {
    if (point <= 0) {
        out = std::copy_n("0.", 2, out);
        out = std::fill_n(out, -point, '0');
        write_fixed(significand, count, out);
        return out + count;
    }
    if (point >= count) {
        write_fixed(significand, count, out);
        return std::fill_n(out + count, point - count, '0');
    }
    const std::uint64_t scale = powers_of_ten[count - point];
    write_fixed(significand / scale, point, out);
    out[point] = '.';
    write_fixed(significand % scale, count - point, out + point + 1);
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
    const int scientific = exponent + count - 1;
    // Plain from 1e-5 up to 1e16, "1e+16" and "1.5e-06" beyond.
    if (scientific < -5 || scientific > 15)
        return write_exponent_form(significand, count, scientific, out);
    return write_plain_form(significand, count, exponent + count, out);
}

} // namespace number
