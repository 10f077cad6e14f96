// Durations with units, the unit words of --per, and what is refused.
#include "number/duration_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>

namespace {

using number::duration_outcome;

// Each expected value is the double nearest the exact duration, so a row pins down how the scaling
// rounds as well as the unit's size: 1.5h is 1.5 * 3600 = 5400, while 250ms is 250 / 1000 = 0.25.
TEST(DurationText, Values) {
    const struct {
        const char* text;
        double seconds;
    } rows[] = {
        {"90s", 90},
        {"90", 90}, // a plain number is seconds
        {"5min", 300},
        {"2h", 7200},
        {"1d", 86400},
        {"1.5h", 5400},
        {"0.25s", 0.25},
        {"250ms", 0.25},
        {"20us", 2e-5}, // 20 / 10^6, one rounding
        {"7ns", 7e-9},
        {"1e3ms", 1},
        {"+2d", 172800},
        {"-5min", -300}, // the sign is the
                         // caller's to refuse
        {"0s", 0},
        {".5d", 43200},
    };
    for (const auto& row : rows) {
        double seconds = -1;
        ASSERT_EQ(number::read_duration(row.text, seconds), duration_outcome::ok) << row.text;
        // Comparing bits rather than values makes a result one unit in the last place off fail,
        // and would tell a negative zero from the plain zero expected for 0s.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(seconds), std::bit_cast<std::uint64_t>(row.seconds))
            << row.text;
    }
}

TEST(DurationText, Refusals) {
    const struct {
        const char* text;
        duration_outcome outcome;
    } rows[] = {
        {"", duration_outcome::not_a_duration},       {"s", duration_outcome::not_a_duration},
        {"min", duration_outcome::not_a_duration},    {"inf", duration_outcome::not_a_duration},
        {"nan", duration_outcome::not_a_duration},    {"-inf", duration_outcome::not_a_duration},
        {"5 min", duration_outcome::not_a_duration},  {" 5min", duration_outcome::not_a_duration},
        {"1,5h", duration_outcome::not_a_duration},   {"0x10s", duration_outcome::not_a_duration},
        {"5m", duration_outcome::unknown_unit}, // minutes or months: neither
        {"5MIN", duration_outcome::unknown_unit},     {"5sec", duration_outcome::unknown_unit},
        {"2hours", duration_outcome::unknown_unit},   {"1e", duration_outcome::unknown_unit},
        {"5min3s", duration_outcome::not_a_duration}, {"1e999s", duration_outcome::not_finite},
        {"1e308d", duration_outcome::not_finite}, // finite, but not in seconds
    };
    for (const auto& row : rows) {
        double seconds = -1;
        EXPECT_EQ(number::read_duration(row.text, seconds), row.outcome) << row.text;
        // A refusal must leave the caller's variable as it was, so the -1 set above has to
        // survive. This matters most for 1e308d, where the number itself reads and only the
        // scaling by 86400 passes the largest double, about 1.8e308.
        EXPECT_EQ(seconds, -1) << row.text;
    }
}

// Only a bare unit word is taken here, and fewer of them than in a duration: ms, us and ns are
// refused though read_duration accepts them.
TEST(DurationText, PerUnits) {
    const struct {
        const char* word;
        bool taken;
        double seconds;
    } rows[] = {
        {"s", true, 1},    {"min", true, 60}, {"h", true, 3600},  {"d", true, 86400},
        {"ms", false, -1}, {"us", false, -1}, {"ns", false, -1},  {"", false, -1},
        {"1s", false, -1}, {"S", false, -1},  {"sec", false, -1},
    };
    for (const auto& row : rows) {
        double seconds = -1;
        EXPECT_EQ(number::read_per_unit(row.word, seconds), row.taken) << row.word;
        // Refused rows carry -1, the starting value, so this one check covers both the seconds
        // stored and the variable left untouched.
        EXPECT_EQ(seconds, row.seconds) << row.word;
    }
}

TEST(DurationText, Tables) {
    std::set<std::string_view> words;
    for (const auto& row : number::time_unit_words) {
        // The address is compared, not the contents, so two rows sharing a word cannot both pass.
        EXPECT_EQ(number::find_time_unit(row.word), &row);
        // With one of the two factors equal to 1, scaling a number needs a single multiplication
        // or division, hence one rounding.
        EXPECT_TRUE(row.seconds_times == 1 || row.per_second == 1) << row.word;
        words.insert(row.word);
    }
    EXPECT_EQ(words.size(), std::size(number::time_unit_words));
    // The outcomes are listed by hand; a new one is covered only once it is added here.
    const duration_outcome outcomes[] = {duration_outcome::ok, duration_outcome::not_a_duration,
                                         duration_outcome::unknown_unit,
                                         duration_outcome::not_finite};
    std::set<std::string_view> texts;
    for (duration_outcome outcome : outcomes)
        texts.insert(number::text_of(outcome));
    // The set drops repeats, so equal sizes mean that no two outcomes share a text.
    EXPECT_EQ(texts.size(), std::size(outcomes));
    EXPECT_EQ(texts.count(""), 0u);
}

} // namespace
