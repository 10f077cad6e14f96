// Dates of the proleptic Gregorian calendar and their day numbers counted from 1970-01-01,
// through the calendar types of <chrono> (whose conversions are exact for years -32767 to
// 32767, far beyond the years 0000 to 9999 of a time stamp).
#pragma once

#include <chrono>
#include <cstdint>

namespace number {

struct civil_date {
    int year;       // 0 is 1 BC, a leap year
    unsigned month; // 1 to 12
    unsigned day;   // 1 to 31
};

constexpr std::chrono::year_month_day calendar_date(civil_date date) {
    return {std::chrono::year{date.year}, std::chrono::month{date.month},
            std::chrono::day{date.day}};
}

// True when the date exists: month 1 to 12 and a day of that month (29 February only in a
// year divisible by 4 and not by 100, or by 400).
constexpr bool is_valid_date(civil_date date) {
    return calendar_date(date).ok();
}

// Days from 1970-01-01 to a valid date, negative before it.
constexpr std::int64_t days_from_civil(civil_date date) {
    return std::chrono::sys_days{calendar_date(date)}.time_since_epoch().count();
}

// The date `days` after 1970-01-01, for days of the years -32767 to 32767.
constexpr civil_date civil_from_days(std::int64_t days) {
    std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{static_cast<std::int32_t>(days)}}};
    return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
            static_cast<unsigned>(date.day())};
}

// 0000-01-01 and 10000-01-01: the bounds of the dates a time stamp may have.
inline constexpr std::int64_t first_day_of_year_0 = days_from_civil({0, 1, 1});
inline constexpr std::int64_t first_day_of_year_10000 = days_from_civil({10000, 1, 1});

static_assert(first_day_of_year_0 == -719528 && days_from_civil({2000, 3, 1}) == 11017);

} // namespace number
