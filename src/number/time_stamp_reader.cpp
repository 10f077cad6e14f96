// ISO 8601 date-times in three steps: the syntax, every part at its place and its digits
// read; the values, each part within its range; the instant, as whole seconds of UTC and the
// fraction's digits, which each entry point rounds its own way.
#include "number/time_stamp_reader.h"

#include "number/civil_date.h"
#include "number/decimal_seconds.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace number {

namespace {

// The parts of a time stamp as written; those left out are zero.
struct stamp_parts {
    civil_date date{};
    int hour = 0, minute = 0, second = 0;
    std::string_view fraction;        // the digits after the point or comma
    std::uint64_t fraction_value = 0; // their value, when there are at most nine
    int offset_sign = 0;              // +1 east of UTC, -1 west, 0 for none or Z
    int offset_hour = 0, offset_minute = 0;
};

// The value of the two digits at `at`, or -1 when either is no digit.
int two_digits(const char* at) {
    unsigned high = static_cast<unsigned char>(at[0]) - unsigned{'0'};
    unsigned low = static_cast<unsigned char>(at[1]) - unsigned{'0'};
    return high < 10 && low < 10 ? static_cast<int>(high * 10 + low) : -1;
}

bool is_digit(char ch) {
    return ch >= '0' && ch <= '9';
}

// YYYY-MM-DD at `at`, which has at least 10 characters.
bool read_date(const char* at, civil_date& date) {
    int century = two_digits(at), year = two_digits(at + 2);
    int month = two_digits(at + 5), day = two_digits(at + 8);
    if (century < 0 || year < 0 || at[4] != '-' || month < 0 || at[7] != '-' || day < 0)
        return false;
    date = {century * 100 + year, static_cast<unsigned>(month), static_cast<unsigned>(day)};
    return true;
}

// Z, z, or a sign and hh, hhmm or hh:mm, to the end of the text; or nothing at all.
[[gnu::always_inline]] inline bool read_zone(const char* at, const char* end, stamp_parts& parts) {
    if (at == end) return true;
    if (*at == 'Z' || *at == 'z') return at + 1 == end;
    if (*at != '+' && *at != '-') return false;
    parts.offset_sign = *at++ == '-' ? -1 : 1;
    if (end - at < 2 || (parts.offset_hour = two_digits(at)) < 0) return false;
    at += 2;
    if (at == end) return true;
    if (*at == ':') ++at;
    return end - at == 2 && (parts.offset_minute = two_digits(at)) >= 0;
}

// Eight bytes of the text, the first in the lowest byte.
std::uint64_t eight_bytes(const char* at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, 8);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return bytes;
}

// The digits of `word` under `digits` (0xFF bytes) as values 0 to 9 in their bytes, zeros
// elsewhere, when they are decimal digits and the other bytes are those of `marks`; false
// otherwise. With the marks made '0' every byte must be 0x30 to 0x39: a high half of 3, and one
// that stays 3 when 6 is added to it (a byte that carries out has a high half of F, and fails
// whatever the carry does to the next).
[[gnu::always_inline]] inline bool digit_values(std::uint64_t word, std::uint64_t digits,
                                                std::uint64_t marks, std::uint64_t& values) {
    constexpr std::uint64_t zeros = 0x3030303030303030, high = 0xF0F0F0F0F0F0F0F0;
    if ((word & ~digits) != marks) return false;
    std::uint64_t all = (word & digits) | (zeros & ~digits);
    values = all - zeros;
    return ((all & high) | (((all + 0x0606060606060606) & high) >> 4)) == 0x3333333333333333;
}

// Byte i of the result is 10 times digit i plus digit i + 1 (at most 99, so no byte carries
// into the next): the two-digit numbers starting at every byte.
std::uint64_t two_digit_numbers(std::uint64_t values) {
    return values * 10 + (values >> 8);
}

int byte_at(std::uint64_t word, int i) {
    return static_cast<int>((word >> (8 * i)) & 0xFF);
}

// The usual start `YYYY-MM-DD?hh:mm:ss` (? a T, t or blank) at `at`, which has at least 19
// characters, checked eight bytes at a time: the three words YYYY-MM-, DD?hh:mm and hh:mm:ss
// (the separator left out of the second).
[[gnu::always_inline]] inline bool read_usual_date_time(const char* at, stamp_parts& parts) {
    constexpr std::uint64_t date_digits = 0x00FFFF00FFFFFFFF, date_marks = 0x2D00002D00000000;
    constexpr std::uint64_t day_digits = 0xFFFF00FFFF00FFFF, day_marks = 0x00003A0000000000;
    constexpr std::uint64_t time_digits = 0xFFFF00FFFF00FFFF, time_marks = 0x00003A00003A0000;
    constexpr std::uint64_t no_separator = ~(std::uint64_t{0xFF} << 16);
    char separator = at[10];
    std::uint64_t date = 0, day = 0, time = 0;
    if (!digit_values(eight_bytes(at), date_digits, date_marks, date) ||
        !digit_values(eight_bytes(at + 8) & no_separator, day_digits, day_marks, day) ||
        !digit_values(eight_bytes(at + 11), time_digits, time_marks, time) ||
        (separator != 'T' && separator != 't' && separator != ' '))
        return false;
    date = two_digit_numbers(date);
    time = two_digit_numbers(time);
    parts.date = {byte_at(date, 0) * 100 + byte_at(date, 2),
                  static_cast<unsigned>(byte_at(date, 5)),
                  static_cast<unsigned>(byte_at(two_digit_numbers(day), 0))};
    parts.hour = byte_at(time, 0);
    parts.minute = byte_at(time, 3);
    parts.second = byte_at(time, 6);
    return true;
}

// The fraction after the seconds at `at`, if any, and the zone.
[[gnu::always_inline]] inline bool read_fraction_and_zone(const char* at, const char* end,
                                                          stamp_parts& parts) {
    if (at != end && (*at == '.' || *at == ',')) {
        const char* digits = ++at;
        std::uint64_t value = 0; // wraps beyond 19 digits, and is then not used
        for (; at != end && is_digit(*at); ++at)
            value = value * 10 + static_cast<std::uint64_t>(*at - '0');
        if (at == digits) return false;
        parts.fraction = {digits, static_cast<std::size_t>(at - digits)};
        parts.fraction_value = value;
    }
    return read_zone(at, end, parts);
}

// Any other start, a part at a time: a date alone, no seconds, a text cut short or broken.
[[gnu::noinline]] bool read_other_parts(std::string_view text, stamp_parts& parts) {
    const char* at = text.data();
    const char* end = at + text.size();
    if (text.size() < 10 || !read_date(at, parts.date)) return false;
    at += 10;
    if (at == end) return true;
    if (*at != 'T' && *at != 't' && *at != ' ') return false;
    ++at;
    if (end - at < 5 || (parts.hour = two_digits(at)) < 0 || at[2] != ':' ||
        (parts.minute = two_digits(at + 3)) < 0)
        return false;
    at += 5;
    if (end - at >= 3 && *at == ':') {
        if ((parts.second = two_digits(at + 1)) < 0) return false;
        return read_fraction_and_zone(at + 3, end, parts);
    }
    return read_zone(at, end, parts);
}

// 1. The syntax of the whole text.
[[gnu::always_inline]] inline bool read_parts(std::string_view text, stamp_parts& parts) {
    if (text.size() >= 19 && read_usual_date_time(text.data(), parts))
        return read_fraction_and_zone(text.data() + 19, text.data() + text.size(), parts);
    return read_other_parts(text, parts);
}

[[gnu::always_inline]] inline bool all_zeros(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// 2. The values of the parts.
[[gnu::always_inline]] inline time_stamp_outcome check_parts(const stamp_parts& parts) {
    if (!is_valid_date(parts.date)) return time_stamp_outcome::no_such_date;
    bool end_of_day =
        parts.hour == 24 && parts.minute == 0 && parts.second == 0 && all_zeros(parts.fraction);
    if ((parts.hour > 23 && !end_of_day) || parts.minute > 59 || parts.second > 60)
        return time_stamp_outcome::no_such_time;
    if (parts.second == 60) return time_stamp_outcome::leap_second;
    if (parts.offset_hour > 23 || parts.offset_minute > 59)
        return time_stamp_outcome::no_such_offset;
    return time_stamp_outcome::ok;
}

// 3. The whole seconds of the instant in UTC: the local time less its offset.
[[gnu::always_inline]] inline std::int64_t whole_seconds(const stamp_parts& parts) {
    std::int64_t local =
        days_from_civil(parts.date) * 86400 + parts.hour * 3600 + parts.minute * 60 + parts.second;
    return local - parts.offset_sign * (parts.offset_hour * 3600 + parts.offset_minute * 60);
}

[[gnu::always_inline]] inline time_stamp_outcome read_checked(std::string_view text,
                                                              stamp_parts& parts) {
    if (!read_parts(text, parts)) return time_stamp_outcome::not_a_time_stamp;
    return check_parts(parts);
}

// The fraction to the nearest nanosecond, ties to even; a carry goes into the seconds.
epoch_time round_to_nanoseconds(std::int64_t seconds, std::string_view fraction) {
    std::uint32_t nanoseconds = 0;
    for (std::size_t i = 0; i < 9; ++i)
        nanoseconds = nanoseconds * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 9) {
        char next = fraction[9];
        bool beyond_half = next > '5' || (next == '5' && !all_zeros(fraction.substr(10)));
        if (beyond_half || (next == '5' && nanoseconds % 2 == 1)) ++nanoseconds;
    }
    if (nanoseconds == 1'000'000'000) return {seconds + 1, 0};
    return {seconds, nanoseconds};
}

} // namespace

std::string_view text_of(time_stamp_outcome outcome) {
    for (const time_stamp_outcome_text& row : time_stamp_outcome_texts)
        if (row.outcome == outcome) return row.text;
    return {};
}

time_stamp_outcome read_time_stamp(std::string_view text, epoch_time& time) {
    stamp_parts parts;
    time_stamp_outcome outcome = read_checked(text, parts);
    if (outcome != time_stamp_outcome::ok) return outcome;
    epoch_time read = round_to_nanoseconds(whole_seconds(parts), parts.fraction);
    if (read.seconds < first_epoch_second || read.seconds >= end_epoch_second)
        return time_stamp_outcome::out_of_range;
    time = read;
    return time_stamp_outcome::ok;
}

time_stamp_outcome read_time_stamp_seconds(std::string_view text, double& seconds) {
    stamp_parts parts;
    time_stamp_outcome outcome = read_checked(text, parts);
    if (outcome != time_stamp_outcome::ok) return outcome;
    std::int64_t whole = whole_seconds(parts);
    double read = 0;
    auto digits = static_cast<int>(parts.fraction.size());
    if (digits > max_quick_fraction_digits ||
        !quick_nearest_seconds(whole, parts.fraction_value, digits, read))
        read = nearest_seconds(whole, parts.fraction);
    if (!(read >= static_cast<double>(first_epoch_second) &&
          read < static_cast<double>(end_epoch_second)))
        return time_stamp_outcome::out_of_range;
    seconds = read;
    return time_stamp_outcome::ok;
}

bool looks_like_time_stamp(std::string_view text) {
    civil_date date;
    if (text.size() < 10 || !read_date(text.data(), date)) return false;
    return text.size() == 10 || text[10] == 'T' || text[10] == 't' || text[10] == ' ';
}

} // namespace number
