// Data lines: which separator a line shows, and the fields it splits into.
#include "cli/input/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::separator;

TEST(Fields, SeparatorOfALine) {
    const struct {
        const char* line;
        separator sep;
    } rows[] = {
        {"1 2", separator::blanks},
        {"  1   2  ", separator::blanks},
        {"\t1 2", separator::blanks}, // tabs only around the fields
        {"1\t2", separator::tab},
        {"1, 2", separator::comma},
        {"1;2", separator::semicolon},
        {"1,5;2,5", separator::semicolon}, // a decimal comma then shows as a bad number
    };
    for (const auto& row : rows)
        EXPECT_EQ(cli::separator_of(row.line), row.sep) << row.line;
}

TEST(Fields, Split) {
    const struct {
        const char* line;
        separator sep;
        std::vector<std::string> fields;
    } rows[] = {
        {"  1   2\t3 ", separator::blanks, {"1", "2", "3"}},
        {"", separator::blanks, {}},
        // Fields around sixteen bytes long, where the search for the blank works in steps of
        // sixteen: the blank or tab first, last and just past a step.
        {"123456789012345 1234567890123456\t12345678901234567",
         separator::blanks,
         {"123456789012345", "1234567890123456", "12345678901234567"}},
        {"1234567890123456789012345678901 123456789012345678901234567890123 x",
         separator::blanks,
         {"1234567890123456789012345678901", "123456789012345678901234567890123", "x"}},
        {"1, 2 ,3", separator::comma, {"1", "2", "3"}},
        {"1,,3,", separator::comma, {"1", "", "3", ""}}, // empty fields count
        {",", separator::comma, {"", ""}},
        {"a b\tc d", separator::tab, {"a b", "c d"}},
        {"1;2", separator::semicolon, {"1", "2"}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> got;
        for (std::string_view field : cli::split_fields(row.line, row.sep))
            got.emplace_back(field);
        EXPECT_EQ(got, row.fields) << row.line;
    }
    EXPECT_EQ(cli::split_fields("1 2 3 4", separator::blanks, 2).size(), 2u);
}

TEST(Fields, SkippedLines) {
    for (const char* line : {"", "   ", "\t", "# note", "  # note", "#"})
        EXPECT_TRUE(cli::is_skipped_line(line)) << line;
    for (const char* line : {"1 2", " x", "1 # 2", "\r"})
        EXPECT_FALSE(cli::is_skipped_line(line)) << line;
}

} // namespace
