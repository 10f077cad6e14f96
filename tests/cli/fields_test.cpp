// Data lines: which separator a line shows, and the fields it splits into.
#include "cli/input/fields.h"
#include "cli/input/line_ends.h"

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

// A quote opens quotes only at a field's start, as Python's csv module reads it: inside a
// field it is a character, and the line scanner agrees, so no line end is swallowed.
TEST(Fields, QuotesOnlyAtAFieldsStart) {
    const struct {
        const char* line;
        separator sep;
        std::vector<std::string> fields;
    } rows[] = {
        {"1,5\"3,O\"Brien", separator::comma, {"1", "5\"3", "O\"Brien"}},
        {"1;a \"b;c\" d;2", separator::semicolon, {"1", "a \"b", "c\" d", "2"}},
        {"1, \"a,b\" ,\"x\"\"y\"", separator::comma, {"1", "a,b", "x\"\"y"}},
        {"12\"5 \"3 4\" 6", separator::blanks, {"12\"5", "3 4", "6"}},
        {"a|\"b|c\"|d", separator::other, {"a", "b|c", "d"}},
    };
    for (const auto& row : rows) {
        std::vector<std::string_view> got = cli::split_fields(row.line, row.sep, 0, '|');
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), row.fields) << row.line;
    }
    EXPECT_EQ(cli::separator_of("1;5\"3,4"), separator::semicolon);
    EXPECT_EQ(cli::separator_of("x,\"a;b\""), separator::comma);

    const struct {
        std::string_view text;
        std::size_t length;
        std::int64_t lines;
        bool open;
    } lines[] = {
        {"1,5\"3\n2,4\n", 5, 1, false},     // a quote inside a field opens nothing
        {"1,\"a\nb\",2\n3\n", 9, 2, false}, // quotes at a field's start hold the LF
        {"1,\"a\"\"\n\"\n2", 8, 2, false},  // a doubled quote stays inside
        {"1,\"a\n2,3\n", 9, 3, true},       // never closed
    };
    for (const auto& row : lines) {
        cli::text_line line = cli::line_from(row.text, 0);
        EXPECT_EQ(line.length, row.length) << row.text;
        EXPECT_EQ(line.lines, row.lines) << row.text;
        EXPECT_EQ(line.open_quote, row.open) << row.text;
    }
}

} // namespace
