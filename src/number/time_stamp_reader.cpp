// ISO 8601 date-times in three steps: the syntax, every part at its place and its digits
// read; the values, each part within its range; the instant, as whole seconds of UTC and the
// fraction's digits, which each entry point rounds its own way.
#include "number/time_stamp_reader.h"

#include "number/civil_date.h"

namespace number {

namespace {

// The parts of a time stamp as written; those left out are zero.
struct stamp_parts {
    civil_date date{};
    int hour = 0, minute = 0, second = 0;
    std::string_view fraction; // the digits after the point or comma
    int offset_sign = 0;       // +1 east of UTC, -1 west, 0 for none or Z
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
bool read_zone(const char* at, const char* end, stamp_parts& parts) {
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

// 1. The syntax of the whole text.
bool read_parts(std::string_view text, stamp_parts& parts) {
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
        at += 3;
        if (at != end && (*at == '.' || *at == ',')) {
            const char* digits = ++at;
            while (at != end && is_digit(*at))
                ++at;
            if (at == digits) return false;
            parts.fraction = {digits, static_cast<std::size_t>(at - digits)};
        }
    }
    return read_zone(at, end, parts);
}

bool all_zeros(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// 2. The values of the parts.
time_stamp_outcome check_parts(const stamp_parts& parts) {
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
std::int64_t whole_seconds(const stamp_parts& parts) {
    std::int64_t local =
        days_from_civil(parts.date) * 86400 + parts.hour * 3600 + parts.minute * 60 + parts.second;
    return local - parts.offset_sign * (parts.offset_hour * 3600 + parts.offset_minute * 60);
}

time_stamp_outcome read_checked(std::string_view text, stamp_parts& parts) {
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
    double read = nearest_seconds(whole_seconds(parts), parts.fraction);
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
