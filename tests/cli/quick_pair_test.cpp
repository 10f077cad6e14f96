// The quick reading of plain lines against the general path: texts that std::from_chars
// alone would read otherwise than the strict syntax does, or whose fields end otherwise
// than where a number stops, must give what the general path gives (the same bits, the same
// fault, line, field and text).
#include "cli/input/chunk_parser.h"
#include "parse_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;
using cli::point_fault;
using cli::separator;

cli::parsed_chunk parse(std::string_view text, separator sep, std::size_t x_column = 0,
                        std::size_t y_column = 1) {
    return parse_text(text, sep, x_column, y_column);
}

// Bit patterns instead of values, since == on doubles takes 0.0 and -0.0 as equal and a NaN as
// unequal to itself. Here a lost sign of zero shows up as a difference, and two NaNs agree when
// their bits do.
std::vector<std::uint64_t> bits(const std::vector<double>& values) {
    std::vector<std::uint64_t> out;
    for (double value : values)
        out.push_back(std::bit_cast<std::uint64_t>(value));
    return out;
}

// The general path's outcome of the same lines: a comment line with a quote before them
// sends the whole chunk through the line and quote scanners (its line taken off the count).
cli::parsed_chunk general(std::string_view text, separator sep, std::size_t x_column = 0,
                          std::size_t y_column = 1) {
    // The added text is exactly one line, so everything in it that counts lines comes out one
    // higher than for the text alone. Going through std::string keeps any NUL characters inside
    // the text.
    cli::parsed_chunk out = parse("# \"\n" + std::string(text), sep, x_column, y_column);
    out.lines -= 1;
    // Only a positive line number has the added line in it; a 0 stays 0, where taking one off
    // would give -1 and a false difference from the quick outcome.
    if (out.first_point_line > 0) out.first_point_line -= 1;
    if (out.error) out.error->line -= 1;
    return out;
}

// Parses the text both ways and compares every part of the outcome, so a caller needs no expected
// values. It checks agreement alone: a mistake common to both paths passes here, which is why the
// tests below also spell out values and faults.
void expect_as_general(std::string_view text, separator sep, std::size_t x_column = 0,
                       std::size_t y_column = 1) {
    const std::string shown(text);
    cli::parsed_chunk quick = parse(text, sep, x_column, y_column);
    cli::parsed_chunk slow = general(text, sep, x_column, y_column);
    EXPECT_EQ(bits(quick.x), bits(slow.x)) << shown;
    // The sign and payload of a NaN count as well, so the y of "5 nan" and of "6 -nan" must come
    // out with the same bits on both paths.
    EXPECT_EQ(bits(quick.y), bits(slow.y)) << shown;
    EXPECT_EQ(quick.lines, slow.lines) << shown;
    EXPECT_EQ(quick.missing_x, slow.missing_x) << shown;
    EXPECT_EQ(quick.missing_y, slow.missing_y) << shown;
    EXPECT_EQ(quick.first_point_line, slow.first_point_line) << shown;
    // Both must have an error or both none before either is dereferenced below. A failure here
    // returns from this helper only, so the caller's loop still goes on to its next row.
    ASSERT_EQ(quick.error.has_value(), slow.error.has_value()) << shown;
    if (!quick.error) return;
    EXPECT_EQ(quick.error->fault, slow.error->fault) << shown;
    EXPECT_EQ(quick.error->line, slow.error->line) << shown;
    EXPECT_EQ(quick.error->column, slow.error->column) << shown;
    EXPECT_EQ(quick.error->text, slow.error->text) << shown;
}

// 9007199254740993 is 2^53 + 1, halfway between the doubles ending in 992 and 994. Alone it ties
// to the even 992; the 1 after 700 zeros lifts it just above the tie, so the right result is 994.
// A reading that drops the far digits would give 992.
const std::string long_digits = "9007199254740993." + std::string(700, '0') + "1";

TEST(QuickPair, TextsThatReadAsValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::string text;
        separator sep;
        double x, y;
    } rows[] = {
        {"+1 +2\n", separator::blanks, 1, 2}, // a plus sign: the strict syntax's, not from_chars'
        {"-0 2\n", separator::blanks, -0.0, 2},
        {"1 -0\n", separator::blanks, 1, -0.0},
        {" 1\t 2  \n", separator::blanks, 1, 2},
        {"1 2 junk\n", separator::blanks, 1, 2}, // fields after y are not read
        {"1 2\r\n", separator::blanks, 1, 2},
        {"1 2 \r\n", separator::blanks, 1, 2},
        {"1 2", separator::blanks, 1, 2},
        {".5 5.\n", separator::blanks, 0.5, 5},
        {"1E+2 1e-2\n", separator::blanks, 100, 0.01},
        {"1 inf\n", separator::blanks, 1, inf},
        {"-Infinity 2\n", separator::blanks, -inf, 2},
        {"4.9406564584124654e-324 2\n", separator::blanks, 4.9406564584124654e-324, 2},
        {"2.2250738585072011e-308 2\n", separator::blanks, 2.2250738585072011e-308, 2},
        {"1e-400 2\n", separator::blanks, 0, 2}, // below the subnormals: zero of its sign
        {"-1e-400 2\n", separator::blanks, -0.0, 2},
        {"9007199254740993 2\n", separator::blanks, 9007199254740992.0, 2}, // ties to even
        {long_digits + " 2\n", separator::blanks, 9007199254740994.0, 2},
        {"1 , 2 ,x\n", separator::comma, 1, 2},
        {" 1,2\r\n", separator::comma, 1, 2},
        {"1;2;\n", separator::semicolon, 1, 2},
        {"1 \t 2\t3 4\n", separator::tab, 1, 2},
    };
    for (const auto& row : rows) {
        cli::parsed_chunk c = parse(row.text, row.sep);
        ASSERT_FALSE(c.error) << row.text;
        // The one-element list also pins the number of points: a text that gave none or two would
        // fail here.
        EXPECT_EQ(bits(c.x), bits({row.x})) << row.text;
        EXPECT_EQ(bits(c.y), bits({row.y})) << row.text;
        expect_as_general(row.text, row.sep);
        // With the columns exchanged, each awkward number is also read in the other role, and x is
        // then the second field of the line.
        expect_as_general(row.text, row.sep, 1, 0);
    }
}

TEST(QuickPair, TextsThatEndTheParse) {
    // The texts with a NUL need the s suffix, because a std::string made from a plain literal
    // would stop at the \0.
    const struct {
        std::string text;
        separator sep;
        point_fault fault;
        // Counted from 1. For a line with too few fields it is the first field that is absent, so
        // "1" alone gives 2 with an empty text.
        std::size_t column;
        // The whole field without the blanks round it, not just the part where the number stops:
        // "1, 2 3,4" split at commas gives "2 3".
        std::string field;
    } rows[] = {
        {"+-1 2\n", separator::blanks, point_fault::not_a_number, 1, "+-1"},
        {"1e 2\n", separator::blanks, point_fault::not_a_number, 1, "1e"},
        {"1 1e+\n", separator::blanks, point_fault::not_a_number, 2, "1e+"},
        {".e1 2\n", separator::blanks, point_fault::not_a_number, 1, ".e1"},
        {"0x10 2\n", separator::blanks, point_fault::not_a_number, 1, "0x10"},
        {"1.5f 2\n", separator::blanks, point_fault::not_a_number, 1, "1.5f"},
        {"1 1d5\n", separator::blanks, point_fault::not_a_number, 2, "1d5"},
        {"1 infinityx\n", separator::blanks, point_fault::not_a_number, 2, "infinityx"},
        {"1 nan(1)\n", separator::blanks, point_fault::not_a_number, 2, "nan(1)"},
        {"1\0 2\n"s, separator::blanks, point_fault::not_a_number, 1, "1\0"s},
        {"1 2\0\n"s, separator::blanks, point_fault::not_a_number, 2, "2\0"s},
        {"1,2\n", separator::blanks, point_fault::not_a_number, 1, "1,2"},
        {"1-2 3\n", separator::blanks, point_fault::not_a_number, 1, "1-2"}, // two numbers?
        {"1.5.5 2\n", separator::blanks, point_fault::not_a_number, 1, "1.5.5"},
        {"1-2,3\n", separator::comma, point_fault::not_a_number, 1, "1-2"},
        {"1 1e400\n", separator::blanks, point_fault::out_of_range, 2, "1e400"},
        {"-1e400 2\n", separator::blanks, point_fault::out_of_range, 1, "-1e400"},
        {"1\n", separator::blanks, point_fault::too_few_fields, 2, ""},
        {"1 \r\n", separator::blanks, point_fault::too_few_fields, 2, ""},
        {"1;2\n", separator::comma, point_fault::not_a_number, 1, "1;2"},
        {"1,2;3\n", separator::comma, point_fault::not_a_number, 2, "2;3"},
        {"1, 2 3,4\n", separator::comma, point_fault::not_a_number, 2, "2 3"},
        {"1\t2 3\n", separator::tab, point_fault::not_a_number, 2, "2 3"},
        {"1 2\t3\n", separator::tab, point_fault::not_a_number, 1, "1 2"},
    };
    for (const auto& row : rows) {
        const std::string first = "0"s + cli::separator_char(row.sep) + "0\n";
        cli::parsed_chunk c = parse(first + row.text, row.sep);
        ASSERT_TRUE(c.error) << row.text;
        EXPECT_EQ(c.error->fault, row.fault) << row.text;
        EXPECT_EQ(c.error->line, 2) << row.text;
        EXPECT_EQ(c.error->column, row.column) << row.text;
        EXPECT_EQ(c.error->text, row.field) << row.text;
        // Without the good line in front, the fault falls on the first line and no point comes
        // before it.
        expect_as_general(row.text, row.sep);
        expect_as_general(row.text, row.sep, 1, 0);
    }
}

// Lines that are neither points nor faults, and an x that goes back, amid quick lines.
TEST(QuickPair, LinesLeftOutAndTheOrderOfX) {
    const struct {
        std::string text;
        separator sep;
    } rows[] = {
        {"1 2\nNA 3\n4 NA\n5 nan\n6 -nan\n\n  \n# 7 8\n9 10\n", separator::blanks},
        {"1,2\n,3\n4,\n5,,6\n6, ,\n#\n7,8\n", separator::comma},
        {"1\t2\n\t3\n4\t\t5\n6\t7\n", separator::tab},
        {"1 2\n3 4\n2 5\n6 7\n", separator::blanks}, // x goes back at line 3
        {"1 2\n1 3\n", separator::blanks},           // equal x are points
    };
    for (const auto& row : rows) {
        expect_as_general(row.text, row.sep);
        // Exchanged columns change what a text tests: the fourth then has x 2, 4, 5, 7, which
        // never goes back, and is read to its end.
        expect_as_general(row.text, row.sep, 1, 0);
    }
    // The checks from here on pick texts by index, so rows 0 and 3 must keep their places in the
    // table.
    cli::parsed_chunk c = parse(rows[3].text, separator::blanks);
    ASSERT_TRUE(c.error);
    EXPECT_EQ(c.error->fault, point_fault::x_goes_back);
    EXPECT_EQ(c.error->line, 3);
    // The text is the x of the point before, 3, and not the 2 that went back.
    EXPECT_EQ(c.error->text, "3");
    c = parse(rows[0].text, separator::blanks);
    // A line with a missing x gives no point, while one with a missing y keeps its x: "NA 3" is
    // left out, but 4, 5 and 6 stay and make up the three missing y. Blank and comment lines add
    // to neither count.
    EXPECT_EQ(c.x, (std::vector<double>{1, 4, 5, 6, 9}));
    EXPECT_EQ(c.missing_x, 1);
    EXPECT_EQ(c.missing_y, 3);
}

} // namespace
