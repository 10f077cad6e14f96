// A reference writer of time stamps, the plain way: std::to_chars's shortest decimal in fixed
// notation, split at its point, the date from <chrono>. What the quick search of
// number::write_time_stamp must give, digit for digit.
#pragma once

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace time_stamp_reference {

// The time stamp of `seconds`, inside the years 0000 to 9999.
inline std::string reference_stamp(double seconds) {
    char decimal[400];
    char* end =
        std::to_chars(decimal, decimal + sizeof decimal, seconds, std::chars_format::fixed).ptr;
    std::string text(decimal, end);
    bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    std::size_t point = text.find('.');
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    std::int64_t whole = std::stoll(text.substr(0, point));
    // -(w + 0.f) = -(w + 1) + (1 - 0.f): the complement of the digits.
    if (negative && !fraction.empty()) {
        whole = -whole - 1;
        for (std::size_t i = 0; i + 1 < fraction.size(); ++i)
            fraction[i] = static_cast<char>('9' - fraction[i] + '0');
        fraction.back() = static_cast<char>('0' + 10 - (fraction.back() - '0'));
    } else if (negative) {
        whole = -whole;
    }
    std::int64_t days = whole >= 0 ? whole / 86400 : -((-whole + 86399) / 86400);
    std::int64_t of_day = whole - days * 86400;
    std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{static_cast<std::int32_t>(days)}}};
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(of_day / 3600), static_cast<int>(of_day / 60 % 60),
                  static_cast<int>(of_day % 60));
    return std::string(out) + (fraction.empty() ? "" : "." + fraction) + "Z";
}

} // namespace time_stamp_reference
