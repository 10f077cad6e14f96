// The missing-value words, and near misses that are not.
#include "number/missing_value.h"

#include <gtest/gtest.h>

namespace {

// The whole field must match, in any mix of case and with no blanks trimmed: nA is missing, but "
// NA" is not. Words cut short (Non), extended (NoneX) or signed (-nan) guard against prefix or
// numeric matching.
TEST(MissingValue, Words) {
    const struct {
        const char* field;
        bool missing;
    } rows[] = {
        {"", true},      {"NA", true},     {"na", true},   {"nA", true},    {"N/A", true},
        {"n/a", true},   {"NaN", true},    {"NAN", true},  {"nan", true},   {"null", true},
        {"NULL", true},  {"Null", true},   {"None", true}, {"NONE", true},  {"none", true},
        {" ", false},    {" NA", false},   {"NA ", false}, {"-nan", false}, {"+NaN", false},
        {"N", false},    {"N/", false},    {"NA/", false}, {"nil", false},  {"-", false},
        {"nana", false}, {"nulls", false}, {"0", false},   {"inf", false},  {"#N/A", false},
        {"n\\a", false}, {"NoneX", false}, {"Non", false},
    };
    // The quotes make an empty or blank field visible in the failure message.
    for (const auto& row : rows)
        EXPECT_EQ(number::is_missing_value(row.field), row.missing) << '"' << row.field << '"';
}

} // namespace
