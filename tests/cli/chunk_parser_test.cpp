// Parsing chunks of data lines: the points, the lines counted, and the first bad line with
// its field's number and text.
#include "cli/input/chunk_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::point_fault;

cli::parsed_chunk parse(const std::string& text, std::size_t x_column = 0, std::size_t y_column = 1,
                        cli::separator sep = cli::separator::blanks) {
    cli::parsed_chunk out;
    cli::parse_chunk(text, {sep, x_column, y_column, {}}, out);
    return out;
}

TEST(ChunkParser, PointsAndLines) {
    cli::parsed_chunk c = parse("1 10\n# note\n\n  2\t20  extra\r\n3 30");
    EXPECT_EQ(c.x, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(c.y, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(c.lines, 5);
    EXPECT_FALSE(c.error);

    c = parse("a,1,2\nb,3,4\n", 2, 1, cli::separator::comma); // columns in either order
    EXPECT_EQ(c.x, (std::vector<double>{2, 4}));
    EXPECT_EQ(c.y, (std::vector<double>{1, 3}));
}

TEST(ChunkParser, FirstBadLine) {
    const struct {
        const char* text;
        std::size_t x_column, y_column;
        point_fault fault;
        std::int64_t line;
        std::size_t column;
        const char* field;
    } rows[] = {
        {"1 2\n3 n/a\n4 x\n", 0, 1, point_fault::not_a_number, 2, 2, "n/a"},
        {"x y\n", 0, 1, point_fault::not_a_number, 1, 1, "x"}, // the left field first
        {"1 2\n3 1e400\n", 0, 1, point_fault::out_of_range, 2, 2, "1e400"},
        {"1 2\n3\n", 0, 1, point_fault::too_few_fields, 2, 2, ""},
        {"1 2 3\n4 5\n", 0, 2, point_fault::too_few_fields, 2, 3, ""},
        {"1 2 3\n4 5\n", 2, 0, point_fault::too_few_fields, 2, 3, ""},
        {"1 2\r\n3 4\r\r\n", 0, 1, point_fault::not_a_number, 2, 2, "4\r"}, // a lone CR is text
        {"1 2 3\n4 5 z\n", 2, 1, point_fault::not_a_number, 2, 3, "z"},
        {"1 2\n1e999\n", 0, 1, point_fault::out_of_range, 2, 1, "1e999"}, // left to right
        {"1 2\nx\n", 0, 1, point_fault::not_a_number, 2, 1, "x"},
        {"1 2 3\nx 5\n", 0, 2, point_fault::not_a_number, 2, 1, "x"},
    };
    for (const auto& row : rows) {
        cli::parsed_chunk c = parse(row.text, row.x_column, row.y_column);
        ASSERT_TRUE(c.error) << row.text;
        EXPECT_EQ(c.error->fault, row.fault) << row.text;
        EXPECT_EQ(c.error->line, row.line) << row.text;
        EXPECT_EQ(c.error->column, row.column) << row.text;
        EXPECT_EQ(c.error->text, row.field) << row.text;
        EXPECT_EQ(c.x.size(), static_cast<std::size_t>(row.line - 1)) << row.text;
    }
}

TEST(ChunkParser, EmptyFieldsWithASeparator) {
    cli::parsed_chunk c = parse("1,,2\n", 0, 1, cli::separator::comma);
    ASSERT_TRUE(c.error);
    EXPECT_EQ(c.error->column, 2u);
    EXPECT_EQ(c.error->text, "");
}

} // namespace

namespace {

// -y naming several columns: each y column's values, and the leftmost bad field of a line.
TEST(ChunkParser, SeveralYColumns) {
    cli::input_layout layout{cli::separator::comma, 1, 3, {0, 3}};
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
}

} // namespace
