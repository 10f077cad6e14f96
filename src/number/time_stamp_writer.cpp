// The time stamp of a double: its shortest decimal in fixed notation, split into whole
// seconds (rounded toward minus infinity) and the fraction's digits; the whole seconds become
// the date and time of day, the digits are copied after them.
#include "number/time_stamp_writer.h"

#include "number/civil_date.h"
#include "number/epoch_time.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace number {

namespace {

// Room for the fixed shortest decimal of any double of the range: a sign, 12 digits, a
// point and 340 fraction digits.
constexpr std::size_t decimal_capacity = 360;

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

} // namespace

std::size_t write_time_stamp(double seconds, char* out) {
    if (!(seconds >= static_cast<double>(first_epoch_second) &&
          seconds < static_cast<double>(end_epoch_second)))
        return 0;
    // 1. The shortest decimal, [-]digits[.digits]: a double below 2^53 has no digits of its
    //    integer part beyond the exact ones.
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

    // 2. A negative value with a fraction is -(w + 0.f) = -(w + 1) + (1 - 0.f): the whole
    //    seconds one further down, and the complement of the digits, as long as they (the
    //    last digit of a shortest decimal is not zero, so no carry runs out of it).
    if (negative) whole = fraction.empty() ? -whole : -whole - 1;
    char* start = out;
    out = write_date_time(whole, out);
    if (!fraction.empty()) {
        *out++ = '.';
        std::memcpy(out, fraction.data(), fraction.size());
        if (negative) {
            std::size_t last = fraction.size() - 1;
            for (std::size_t i = 0; i < last; ++i)
                out[i] = static_cast<char>('9' - fraction[i] + '0');
            out[last] = static_cast<char>('0' + 10 - (fraction[last] - '0'));
        }
        out += fraction.size();
    }
    *out++ = 'Z';
    return static_cast<std::size_t>(out - start);
}

} // namespace number
