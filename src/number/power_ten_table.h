// The powers of ten from 10^-342 to 10^308 as 128-bit mantissas, rounded down, worked out
// exactly at compile time: the table behind the quick conversion of the time stamps' seconds
// (number/short_decimal.h), and the source of the exact powers that 64-bit integers and
// doubles hold.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace number {

// 10^q = (high * 2^64 + low + a fraction below 1) * 2^(binary_exponent(q) - 127), the top
// bit of `high` set.
struct power_ten {
    std::uint64_t high;
    std::uint64_t low;
};

inline constexpr int min_power_ten = -342; // w * 10^q for a 19-digit w is below the
inline constexpr int max_power_ten = 308;  // smallest subnormal under this, infinite above

// floor(log2(10^q)); checked against the exact powers below over the whole table.
constexpr int binary_exponent(int q) {
    return (217706 * q) >> 16;
}

namespace power_table_build {

// A non-negative integer of up to 32 * 32 bits, least significant limb first: enough for
// 2^960, the dividend of the negative powers (5^342 has 795 bits).
struct big {
    std::array<std::uint32_t, 32> limb{};

    constexpr int bit_length() const {
        for (int i = static_cast<int>(limb.size()) - 1; i >= 0; --i)
            if (limb[i] != 0) return i * 32 + 32 - std::countl_zero(limb[i]);
        return 0;
    }
    // The 32 bits from bit `at` up (zeros below bit 0).
    constexpr std::uint64_t bits_from(int at) const {
        auto at_limb = [&](int i) -> std::uint64_t {
            return i < 0 || i >= static_cast<int>(limb.size()) ? 0 : limb[i];
        };
        int i = at >= 0 ? at / 32 : -((31 - at) / 32);
        int shift = at - i * 32;
        std::uint64_t pair = at_limb(i) | at_limb(i + 1) << 32;
        return (pair >> shift) & 0xFFFFFFFF;
    }
    constexpr void times_five() {
        std::uint64_t carry = 0;
        for (std::uint32_t& l : limb) {
            std::uint64_t v = std::uint64_t{l} * 5 + carry;
            l = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
    }
    // Rounded down; floor(floor(x / a) / b) is floor(x / ab), so repeated division is exact.
    constexpr void divide_by_five() {
        std::uint64_t rest = 0;
        for (int i = static_cast<int>(limb.size()) - 1; i >= 0; --i) {
            std::uint64_t v = (rest << 32) | limb[i];
            limb[i] = static_cast<std::uint32_t>(v / 5);
            rest = v % 5;
        }
    }
    // The top 128 bits, rounded down (zeros shifted in below a shorter number).
    constexpr power_ten top_bits() const {
        int from = bit_length() - 128;
        return {bits_from(from + 96) << 32 | bits_from(from + 64),
                bits_from(from + 32) << 32 | bits_from(from)};
    }
};

constexpr int negative_dividend_bits = 960;

constexpr std::array<power_ten, max_power_ten - min_power_ten + 1> make_table() {
    std::array<power_ten, max_power_ten - min_power_ten + 1> table{};
    // 10^q = 5^q * 2^q: the mantissa of 5^q.
    big five_power;
    five_power.limb[0] = 1;
    for (int q = 0; q <= max_power_ten; ++q, five_power.times_five())
        table[q - min_power_ten] = five_power.top_bits();
    // 10^-m = 2^-m / 5^m: the mantissa of floor(2^960 / 5^m).
    big quotient;
    quotient.limb[negative_dividend_bits / 32] = 1;
    for (int m = 1; m <= -min_power_ten; ++m) {
        quotient.divide_by_five();
        table[-m - min_power_ten] = quotient.top_bits();
    }
    return table;
}

// binary_exponent(q) is floor(log2(10^q)) for every q of the table: q + bits(5^q) - 1 for
// q >= 0, and -m - bits(5^m) for q = -m (5^m is no power of two, so 10^-m is never one).
constexpr bool binary_exponents_hold() {
    big five_power;
    five_power.limb[0] = 1;
    for (int m = 0; m <= -min_power_ten; ++m, five_power.times_five()) {
        int bits = five_power.bit_length();
        if (m <= max_power_ten && binary_exponent(m) != m + bits - 1) return false;
        if (m > 0 && binary_exponent(-m) != -m - bits) return false;
    }
    return true;
}

static_assert(binary_exponents_hold());

} // namespace power_table_build

inline constexpr std::array<power_ten, max_power_ten - min_power_ten + 1> power_ten_table =
    power_table_build::make_table();

static_assert(power_ten_table[0 - min_power_ten].high == 0x8000000000000000 &&
              power_ten_table[0 - min_power_ten].low == 0);
// 10^-1 = 0.1: the mantissa 0xCCCC...CC rounded down.
static_assert(power_ten_table[-1 - min_power_ten].high == 0xCCCCCCCCCCCCCCCC &&
              power_ten_table[-1 - min_power_ten].low == 0xCCCCCCCCCCCCCCCC);

namespace power_table_build {

// Up to 10^27, 5^27 < 2^63, an entry is 5^q shifted up to the top of `high` with nothing in
// `low`, so 10^q = high * 2^(binary_exponent(q) - 63) exactly.
constexpr double exact_power_two(int shift) {
    double scale = 1;
    for (; shift < 0; ++shift)
        scale /= 2;
    for (; shift > 0; --shift)
        scale *= 2;
    return scale;
}

// Each entry ten times the one before, from 1: the powers are exact.
template <typename Powers>
constexpr bool each_ten_times_the_last(const Powers& powers) {
    for (std::size_t q = 1; q < powers.size(); ++q)
        if (powers[q] != powers[q - 1] * 10) return false;
    return powers[0] == 1;
}

} // namespace power_table_build

// 10^0 to 10^19: the powers of ten a 64-bit integer holds.
inline constexpr auto integer_powers_of_ten = [] {
    std::array<std::uint64_t, 20> powers{};
    for (int q = 0; q < static_cast<int>(powers.size()); ++q)
        powers[q] = power_ten_table[q - min_power_ten].high >> (63 - binary_exponent(q));
    return powers;
}();

// 10^0 to 10^22: the powers of ten a double holds exactly (5^22 < 2^53). The entry's `high`
// holds 5^q in at most 53 significant bits, so it converts exactly.
inline constexpr auto exact_powers_of_ten = [] {
    std::array<double, 23> powers{};
    for (int q = 0; q < static_cast<int>(powers.size()); ++q)
        powers[q] = static_cast<double>(power_ten_table[q - min_power_ten].high) *
                    power_table_build::exact_power_two(binary_exponent(q) - 63);
    return powers;
}();

static_assert(power_table_build::each_ten_times_the_last(integer_powers_of_ten) &&
              integer_powers_of_ten[19] == 10'000'000'000'000'000'000u);
static_assert(power_table_build::each_ten_times_the_last(exact_powers_of_ten) &&
              exact_powers_of_ten[22] == 1e22);

} // namespace number
