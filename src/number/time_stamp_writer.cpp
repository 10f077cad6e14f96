// The time stamp of a double: its shortest decimal, as whole seconds (rounded toward minus
// infinity) and the fraction's digits; the whole seconds become the date and time of day, the
// digits follow. The digits come from a search over nine lengths where that decides them, and
// from std::to_chars otherwise (magnitudes below 1/4, and values that need more digits).
#include "number/time_stamp_writer.h"

#include "number/civil_date.h"
#include "number/decimal_digits.h"
#include "number/decimal_seconds.h"
#include "number/epoch_time.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace number {

namespace {

// Room for the fixed shortest decimal of any double of the range: a sign, 12 digits, a
// point and 340 fraction digits.
constexpr std::size_t decimal_capacity = 360;

// Fractions of 2^-54 and coarser, those of magnitudes from 1/4 on, take the quick search.
constexpr int quick_exponent_limit = -54;

// "00" to "99", two characters each.
constexpr auto digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The two digits of `value` (below 100) and a mark after them.
char* write_pair(unsigned value, char mark, char* out) {
    std::memcpy(out, &digit_pairs[2 * value], 2);
    out[2] = mark;
    return out + 3;
}

// YYYY-MM-DDThh:mm:ss of whole seconds of the range.
char* write_date_time(std::int64_t seconds, char* out) {
    std::int64_t days = seconds / 86400;
    std::int64_t second_of_day = seconds % 86400;
    if (second_of_day < 0) {
        --days;
        second_of_day += 86400;
    }
    civil_date date = civil_from_days(days);
    auto of_day = static_cast<unsigned>(second_of_day);
    auto year = static_cast<unsigned>(date.year);
    std::memcpy(out, &digit_pairs[2 * (year / 100)], 2);
    out = write_pair(year % 100, '-', out + 2);
    out = write_pair(date.month, '-', out);
    out = write_pair(date.day, 'T', out);
    out = write_pair(of_day / 3600, ':', out);
    out = write_pair(of_day / 60 % 60, ':', out);
    std::memcpy(out, &digit_pairs[2 * (of_day % 60)], 2);
    return out + 2;
}

// The fraction's digits by search, for doubles of at least 1/4 in magnitude: for k = 1 to 9,
// the k-digit decimal nearest to the fraction (exact, from its bits), kept once it reads back
// to the double. That is the shortest decimal, and of those the nearest (the interval that
// reads back holds the nearest k-digit decimal whenever it holds any), as std::to_chars
// gives it. False when the double needs more digits or the reading back cannot decide;
// `whole` is then left for the caller to work out again.
bool shortest_by_search(double seconds, std::int64_t& whole, std::uint64_t& digits, int& count) {
    auto bits = std::bit_cast<std::uint64_t>(seconds);
    bool negative = bits >> 63 != 0;
    binary_value v = binary_value_of(bits);
    // |seconds| below 2^38 has q <= -15, so q + k stays within -63 to -1 for scaled_round.
    if (v.q < quick_exponent_limit) return false;
    std::uint64_t unit = std::uint64_t{1} << -v.q;
    auto integer = static_cast<std::int64_t>(v.m >> -v.q);
    std::uint64_t fraction = v.m & (unit - 1);
    whole = negative ? -integer : integer;
    count = 0;
    if (fraction == 0) return true;
    // -(w + f) = -(w + 1) + (1 - f), exact in bits.
    if (negative) {
        fraction = unit - fraction;
        --whole;
    }
    for (int k = 1; k <= max_quick_fraction_digits; ++k) {
        std::uint64_t candidate = scaled_round({fraction, v.q}, k);
        double back = 0;
        if (!quick_nearest_seconds(whole, candidate, k, back)) return false;
        if (back == seconds) {
            digits = candidate;
            count = k;
            return true;
        }
    }
    return false;
}

// The shortest decimal from std::to_chars, [-]digits[.digits], for every double of the range:
// one below 2^53 has no digits of its integer part beyond the exact ones.
char* write_by_to_chars(double seconds, char* out) {
    char decimal[decimal_capacity];
    const char* end =
        std::to_chars(decimal, decimal + sizeof decimal, seconds, std::chars_format::fixed).ptr;
    const char* at = decimal;
    bool negative = *at == '-';
    at += negative;
    std::int64_t whole = 0;
    for (; at != end && *at != '.'; ++at)
        whole = whole * 10 + (*at - '0');
    std::string_view fraction;
    if (at != end) fraction = {at + 1, static_cast<std::size_t>(end - at - 1)};
    // A negative value with a fraction is -(w + 0.f) = -(w + 1) + (1 - 0.f): the whole seconds
    // one further down, and the complement of the digits, as long as they (the last digit of
    // a shortest decimal is not zero, so no carry runs out of it).
    if (negative) whole = fraction.empty() ? -whole : -whole - 1;
    out = write_date_time(whole, out);
    if (fraction.empty()) return out;
    *out++ = '.';
    std::memcpy(out, fraction.data(), fraction.size());
    if (negative) {
        std::size_t last = fraction.size() - 1;
        for (std::size_t i = 0; i < last; ++i)
            out[i] = static_cast<char>('9' - fraction[i] + '0');
        out[last] = static_cast<char>('0' + 10 - (fraction[last] - '0'));
    }
    return out + fraction.size();
}

} // namespace

std::size_t write_time_stamp(double seconds, char* out) {
    if (!(seconds >= static_cast<double>(first_epoch_second) &&
          seconds < static_cast<double>(end_epoch_second)))
        return 0;
    char* start = out;
    std::int64_t whole = 0;
    std::uint64_t digits = 0;
    int count = 0;
    if (shortest_by_search(seconds, whole, digits, count)) {
        out = write_date_time(whole, out);
        if (count != 0) {
            char all[16];
            write_16_digits(digits, all);
            *out++ = '.';
            std::memcpy(out, all + 16 - count, static_cast<std::size_t>(count));
            out += count;
        }
    } else {
        out = write_by_to_chars(seconds, out);
    }
    *out++ = 'Z';
    return static_cast<std::size_t>(out - start);
}

std::size_t write_time_stamp(epoch_time time, char* out) {
    if (time.seconds < first_epoch_second || time.seconds >= end_epoch_second) return 0;
    char* start = out;
    out = write_date_time(time.seconds, out);
    if (time.nanoseconds != 0) {
        char all[16];
        write_16_digits(time.nanoseconds, all);
        int count = 9;
        while (all[16 - 9 + count - 1] == '0')
            --count;
        *out++ = '.';
        std::memcpy(out, all + 16 - 9, static_cast<std::size_t>(count));
        out += count;
    }
    *out++ = 'Z';
    return static_cast<std::size_t>(out - start);
}

} // namespace number
