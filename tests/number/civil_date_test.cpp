// The calendar: day numbers against Python's datetime, both ways, and the dates that do not
// exist.
#include "number/civil_date.h"
#include "time_stamp_vectors.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using number::civil_date;

TEST(CivilDate, DaysAgreeWithPythonsCalendar) {
    const int checked = for_each_time_stamp_vector("civil", [](const auto& fields) {
        civil_date date{};
        ASSERT_EQ(std::sscanf(fields[0].c_str(), "%d-%u-%u", &date.year, &date.month, &date.day),
                  3);
        const std::int64_t days = std::stoll(fields[1]);
        ASSERT_TRUE(number::is_valid_date(date)) << fields[0];
        EXPECT_EQ(number::days_from_civil(date), days) << fields[0];
        civil_date back = number::civil_from_days(days);
        EXPECT_EQ(back.year, date.year) << fields[0];
        EXPECT_EQ(back.month, date.month) << fields[0];
        EXPECT_EQ(back.day, date.day) << fields[0];
    });
    EXPECT_GT(checked, 500) << "tests/data/time-stamp-vectors.txt";
}

// Python's datetime has no year 0: it is 1 BC of the proleptic calendar, a leap year, 366
// days before 0001-01-01.
TEST(CivilDate, YearZero) {
    EXPECT_TRUE(number::is_valid_date({0, 2, 29}));
    EXPECT_EQ(number::days_from_civil({1, 1, 1}) - number::days_from_civil({0, 1, 1}), 366);
    EXPECT_EQ(number::civil_from_days(number::first_day_of_year_0).year, 0);
    EXPECT_EQ(number::civil_from_days(number::first_day_of_year_10000 - 1).year, 9999);
}

TEST(CivilDate, DatesThatDoNotExist) {
    const civil_date rows[] = {
        {2026, 2, 29}, {1900, 2, 29}, // divisible by 100, not by 400
        {2026, 4, 31}, {2026, 13, 1}, {2026, 0, 1}, {2026, 1, 0}, {2026, 1, 32},
    };
    for (const civil_date& row : rows)
        EXPECT_FALSE(number::is_valid_date(row)) << row.year << "-" << row.month << "-" << row.day;
    EXPECT_TRUE(number::is_valid_date({2000, 2, 29}));
    EXPECT_TRUE(number::is_valid_date({2024, 2, 29}));
}

} // namespace
