// Parsing chunks of data lines: the points, the lines counted, and the first bad line with
// its field's number and text.
#include "cli/input/chunk_parser.h"
#include "parse_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using cli::point_fault;

cli::parsed_chunk parse(const std::string& text, std::size_t x_column = 0, std::size_t y_column = 1,
                        cli::separator sep = cli::separator::blanks) {
    return parse_text(text, sep, x_column, y_column);
}

TEST(ChunkParser, PointsAndLines) {
    // Five lines give three points: the comment and the empty line count as lines but add no
    // point, and the last line counts though no line end closes it. Blanks, a tab and a CR LF end
    // are mixed on purpose, and the unchosen third field `extra` is not read as a number.
    cli::parsed_chunk c = parse("1 10\n# note\n\n  2\t20  extra\r\n3 30");
    EXPECT_EQ(c.x, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(c.y, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(c.lines, 5);
    EXPECT_FALSE(c.error);

    c = parse("a,1,2\nb,3,4\n", 2, 1, cli::separator::comma); // columns in either order
    EXPECT_EQ(c.x, (std::vector<double>{2, 4}));
    EXPECT_EQ(c.y, (std::vector<double>{1, 3}));
}

// Each row names the first line that must stop the parse. The expected `line` and `column` count
// from 1, while `x_column` and `y_column` count from 0: in the row with columns 2 and 0, `4 5`
// lacks the field of index 2, reported as column 3 with empty text.
TEST(ChunkParser, FirstBadLine) {
    const struct {
        const char* text;
        std::size_t x_column, y_column;
        point_fault fault;
        std::int64_t line;
        std::size_t column;
        const char* field;
    } rows[] = {
        {"1 2\n3 n/a\n4 x\n", 0, 1, point_fault::not_a_number, 3, 2, "x"}, // n/a is missing
        {"x y\n", 0, 1, point_fault::not_a_number, 1, 1, "x"},             // the left field first
        {"1 2\n3 1e400\n", 0, 1, point_fault::out_of_range, 2, 2, "1e400"},
        {"1 2\n3\n", 0, 1, point_fault::too_few_fields, 2, 2, ""},
        {"1 2 3\n4 5\n", 0, 2, point_fault::too_few_fields, 2, 3, ""},
        {"1 2 3\n4 5\n", 2, 0, point_fault::too_few_fields, 2, 3, ""},
        {"1 2\r3 4\r\n5 x", 0, 1, point_fault::not_a_number, 3, 2, "x"}, // a lone CR ends a line
        {"1 2\n3 12abc\n", 0, 1, point_fault::not_a_number, 2, 2, "12abc"},
        {"1 2 3\n4 5 z\n", 2, 1, point_fault::not_a_number, 2, 3, "z"},
        {"1 2\n1e999\n", 0, 1, point_fault::out_of_range, 2, 1, "1e999"}, // left to right
        {"1 2\nx\n", 0, 1, point_fault::not_a_number, 2, 1, "x"},
        {"1 2 3\nx 5\n", 0, 2, point_fault::not_a_number, 2, 1, "x"},
    };
    for (const auto& row : rows) {
        cli::parsed_chunk c = parse(row.text, row.x_column, row.y_column);
        // The checks below dereference `error`, so a parse without one must end the test here; the
        // remaining rows are then not run.
        ASSERT_TRUE(c.error) << row.text;
        EXPECT_EQ(c.error->fault, row.fault) << row.text;
        EXPECT_EQ(c.error->line, row.line) << row.text;
        EXPECT_EQ(c.error->column, row.column) << row.text;
        EXPECT_EQ(c.error->text, row.field) << row.text;
        // The points before the bad line are kept. The count `line - 1` holds because every
        // earlier line in these rows gives exactly one point, the one with `n/a` included; a row
        // with a comment or empty line before its bad line would break it.
        EXPECT_EQ(c.x.size(), static_cast<std::size_t>(row.line - 1)) << row.text;
    }
}

TEST(ChunkParser, EmptyFieldsWithASeparator) {
    cli::input_layout layout;
    layout.sep = cli::separator::comma;
    // Under the error rule the empty second field of `1,,2` is a fault instead of a missing value.
    // The comma matters: runs of blanks would not produce an empty field.
    layout.missing = cli::missing_rule::error;
    cli::parsed_chunk c;
    cli::parse_chunk("1,,2\n", layout, c);
    ASSERT_TRUE(c.error);
    // The y field has index 1 and is reported as column 2.
    EXPECT_EQ(c.error->column, 2u);
    EXPECT_EQ(c.error->text, "");
}

} // namespace

namespace {

// The rows fill these members by position, so their order matters, and members left off take the
// defaults given here. A row that writes `{}` for `missing` gets the enumerator of value zero
// instead, not the default `skip`.
struct layout_row {
    cli::separator sep = cli::separator::blanks;
    bool decimal_comma = false;
    bool x_time = false;
    cli::missing_rule missing = cli::missing_rule::skip;
};

// Leaves the columns at the layout's defaults; the rows are written for x in the first field and y
// in the second.
cli::parsed_chunk parse_with(const std::string& text, const layout_row& row) {
    cli::input_layout layout;
    layout.sep = row.sep;
    layout.decimal_comma = row.decimal_comma;
    layout.x_time = row.x_time;
    layout.missing = row.missing;
    cli::parsed_chunk out;
    cli::parse_chunk(text, layout, out);
    return out;
}

// The values the parse keeps: each point's x and y (NaN for a missing y), the lines left
// out for a missing x, and the lines counted (line ends inside quotes among them).
TEST(ChunkParser, MissingQuotedAndOtherSyntax) {
    const double nan = std::nan("");
    const struct {
        const char* text;
        layout_row layout;
        std::vector<double> x, y;
        std::int64_t missing_x, missing_y, lines;
    } rows[] = {
        {"1 NA\n2 20\nnull 30\n3 -nan\n", {}, {1, 2, 3}, {nan, 20, nan}, 1, 2, 4},
        {"1,,\n,5\n2, N/A\n3,none\n4,NaN\n",
         {cli::separator::comma},
         {1, 2, 3, 4},
         {nan, nan, nan, nan},
         1,
         4,
         5},
        {"\"1\",\"2\"\n\"3\" , \"4\"\n", {cli::separator::comma}, {1, 3}, {2, 4}, 0, 0, 2},
        // A quoted field that holds a separator and a line end: one line of the parse, two of
        // the file.
        {"1,2,\"a, b\nc\"\n3,4,\"\"\"\"\n", {cli::separator::comma}, {1, 3}, {2, 4}, 0, 0, 3},
        {"1 2\r3 4\r\n5 6\r", {}, {1, 3, 5}, {2, 4, 6}, 0, 0, 3},
        {"# it's \"quoted\n1 2\n", {}, {1}, {2}, 0, 0, 2}, // a quote in a comment opens nothing
        {"-,5;3\n20,5;1,25\n", {cli::separator::semicolon, true}, {-0.5, 20.5}, {3, 1.25}, 0, 0, 2},
        {"1970-01-01T00:00:00.25+01:00 2\n1970-01-01T00:01:00Z 1\n", // blanks: no blank in a stamp
         {cli::separator::blanks, false, true},
         {-3599.75e9, 60e9}, // nanoseconds from the origin, here the epoch
         {2, 1},
         0,
         0,
         2},
        {"\"1970-01-01 00:00:01\",1\n", {cli::separator::comma, false, true}, {1e9}, {1}, 0, 0, 1},
    };
    for (const auto& row : rows) {
        cli::parsed_chunk c = parse_with(row.text, row.layout);
        ASSERT_FALSE(c.error) << row.text << c.error->text;
        ASSERT_EQ(c.x, row.x) << row.text;
        ASSERT_EQ(c.y.size(), row.y.size()) << row.text;
        for (std::size_t i = 0; i < c.y.size(); ++i)
            EXPECT_TRUE(c.y[i] == row.y[i] || (std::isnan(c.y[i]) && std::isnan(row.y[i])))
                << row.text << " point " << i;
        EXPECT_EQ(c.missing_x, row.missing_x) << row.text;
        EXPECT_EQ(c.missing_y, row.missing_y) << row.text;
        EXPECT_EQ(c.lines, row.lines) << row.text;
    }
}

TEST(ChunkParser, FaultsOfTheNewSyntax) {
    // For `x_goes_back` the expected `field` is the text of the last x kept, not of the one that
    // goes back: 1.5 after 2 reports `2`. A quoted field is reported without its outer quotes but
    // with inner doubled quotes left as they are, and under the line where its record starts.
    const struct {
        const char* text;
        layout_row layout;
        point_fault fault;
        std::int64_t line;
        std::size_t column;
        const char* field;
    } rows[] = {
        {"1 2\n3 NA\n",
         {cli::separator::blanks, false, false, cli::missing_rule::error},
         point_fault::missing,
         2,
         2,
         "NA"},
        {"1,2\n,4\n",
         {cli::separator::comma, false, false, cli::missing_rule::error},
         point_fault::missing,
         2,
         1,
         ""},
        {"NA 12abc\n", {}, point_fault::not_a_number, 1, 2, "12abc"}, // missing x, bad y
        {"1;2.5\n", {cli::separator::semicolon, true}, point_fault::not_a_number, 1, 2, "2.5"},
        {"1970-01-01 1\n1970-02-30 2\n",
         {cli::separator::blanks, false, true, {}},
         point_fault::bad_time_stamp,
         2,
         1,
         "1970-02-30"},
        {"1970-01-01 1\n12 2\n",
         {cli::separator::blanks, false, true, {}},
         point_fault::bad_time_stamp,
         2,
         1,
         "12"},
        {"1,2\n\"a\nb\",3\n4,x\n",
         {cli::separator::comma},
         point_fault::not_a_number,
         2,
         1,
         "a\nb"},
        {"\"a\nb\" 3\n4 x\n", {cli::separator::blanks}, point_fault::not_a_number, 1, 1, "a\nb"},
        {"1,2\n\"3,5\",4\n", {cli::separator::comma}, point_fault::not_a_number, 2, 1, "3,5"},
        {"1 1\n2 2\n2 3\n1.5 4\n", {}, point_fault::x_goes_back, 4, 1, "2"}, // equal x is fine
        {"1 1\nNA 2\n0 3\n", {}, point_fault::x_goes_back, 3, 1, "1"},       // past a missing x
        {"1970-01-01T00:01:00Z 1\n1970-01-01T00:00:30Z 2\n",
         {cli::separator::blanks, false, true, {}},
         point_fault::x_goes_back,
         2,
         1,
         "1970-01-01T00:01:00Z"},
        {"1,2\n\"\"\"\",3\n", {cli::separator::comma}, point_fault::not_a_number, 2, 1, "\"\""},
    };
    for (const auto& row : rows) {
        cli::parsed_chunk c = parse_with(row.text, row.layout);
        ASSERT_TRUE(c.error) << row.text;
        EXPECT_EQ(c.error->fault, row.fault) << row.text;
        EXPECT_EQ(c.error->line, row.line) << row.text;
        EXPECT_EQ(c.error->column, row.column) << row.text;
        EXPECT_EQ(c.error->text, row.field) << row.text;
    }
    // The line after a quoted line end counts both lines before it.
    cli::parsed_chunk c = parse_with("1,2,\"a\nb\"\n3,x\n", {cli::separator::comma});
    ASSERT_TRUE(c.error);
    EXPECT_EQ(c.error->line, 3);
}

// -y naming several columns: each y column's values, and the leftmost bad field of a line.
TEST(ChunkParser, SeveralYColumns) {
    cli::input_layout layout;
    layout.sep = cli::separator::comma;
    layout.x_column = 1;
    layout.y_column = 3;
    layout.more_y_columns = {0, 3};
    cli::parsed_chunk c;
    cli::parse_chunk("10,1,x,20\n11,2,y,21\n", layout, c);
    EXPECT_FALSE(c.error);
    EXPECT_EQ(c.x, (std::vector<double>{1, 2}));
    EXPECT_EQ(c.y, (std::vector<double>{20, 21}));
    ASSERT_EQ(c.more_y.size(), 2u);
    EXPECT_EQ(c.more_y[0], (std::vector<double>{10, 11}));
    EXPECT_EQ(c.more_y[1], (std::vector<double>{20, 21}));

    const struct {
        const char* text;
        point_fault fault;
        std::size_t column;
    } rows[] = {
        {"1,2,3,4\nz,2,3,w\n", point_fault::not_a_number, 1}, // the leftmost first
        {"1,2,3,4\n1,2,3\n", point_fault::too_few_fields, 4},
        {"1,2,3,4\n1,1e999,3,q\n", point_fault::out_of_range, 2},
    };
    for (const auto& row : rows) {
        cli::parse_chunk(row.text, layout, c);
        ASSERT_TRUE(c.error) << row.text;
        EXPECT_EQ(c.error->fault, row.fault) << row.text;
        EXPECT_EQ(c.error->line, 2) << row.text;
        EXPECT_EQ(c.error->column, row.column) << row.text;
        EXPECT_EQ(c.x.size(), 1u);
        EXPECT_EQ(c.more_y[1].size(), 1u);
    }

    // The new input rules hold for several y columns too: quotes, CR line ends, a missing x
    // left out, time-stamped x, decimal commas and x that goes back.
    cli::parse_chunk("\"10\",1,\"x, y\",20\r\n12,NA,y,21\r11,3,\"z\nw\",22\n", layout, c);
    EXPECT_FALSE(c.error);
    EXPECT_EQ(c.x, (std::vector<double>{1, 3}));
    EXPECT_EQ(c.more_y[0], (std::vector<double>{10, 11}));
    EXPECT_EQ(c.y, (std::vector<double>{20, 22}));
    EXPECT_EQ(c.missing_x, 1);
    EXPECT_EQ(c.lines, 4);

    cli::input_layout stamped = layout;
    stamped.x_time = true;
    stamped.x_origin = {1, 0};
    cli::parse_chunk("1,1970-01-01T00:00:01Z,x,2\n2,1970-01-01T00:00:02.5Z,y,3\n", stamped, c);
    EXPECT_FALSE(c.error);
    EXPECT_EQ(c.x, (std::vector<double>{0, 1.5e9})); // nanoseconds from the origin
    cli::input_layout comma = layout;
    comma.sep = cli::separator::semicolon;
    comma.decimal_comma = true;
    cli::parse_chunk("1,5;2;x;3,25\n", comma, c);
    EXPECT_FALSE(c.error);
    EXPECT_EQ(c.more_y[0], (std::vector<double>{1.5}));
    EXPECT_EQ(c.y, (std::vector<double>{3.25}));

    // A missing y is NaN in its column alone, each missing value counted.
    cli::parse_chunk("1,2,3,4\nNA,3,3,\n5,4,,NA\n", layout, c);
    EXPECT_FALSE(c.error);
    EXPECT_EQ(c.x, (std::vector<double>{2, 3, 4}));
    EXPECT_TRUE(std::isnan(c.more_y[0][1]) && std::isnan(c.y[1]) && std::isnan(c.y[2]));
    EXPECT_EQ(c.more_y[0][2], 5);
    EXPECT_EQ(c.missing_y, 5); // column 4 counts twice, as it is read twice

    cli::input_layout strict = layout;
    strict.missing = cli::missing_rule::error;
    const struct {
        const cli::input_layout* layout;
        const char* text;
        point_fault fault;
        std::size_t column;
    } refused[] = {
        {&layout, "1,2,3,4\n1,1,3,4\n", point_fault::x_goes_back, 2},
        {&layout, "1,2,3,4\nNA,3,3,q\n", point_fault::not_a_number, 4}, // a fault before a gap
        {&strict, "1,2,3,4\n1,,3,4\n", point_fault::missing, 2},
        {&stamped, "1,1970-01-01T00:00:01Z,x,2\n2,3,y,3\n", point_fault::bad_time_stamp, 2},
    };
    for (const auto& row : refused) {
        cli::parse_chunk(row.text, *row.layout, c);
        ASSERT_TRUE(c.error) << row.text;
        EXPECT_EQ(c.error->fault, row.fault) << row.text;
        EXPECT_EQ(c.error->line, 2) << row.text;
        EXPECT_EQ(c.error->column, row.column) << row.text;
        EXPECT_EQ(c.x.size(), 1u) << row.text;
        EXPECT_EQ(c.more_y[1].size(), 1u) << row.text;
    }
}

} // namespace
