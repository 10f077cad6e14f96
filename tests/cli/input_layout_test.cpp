// Settling the layout from the first lines: header or data, the separator of the data, and
// the columns named in the header.
#include "cli/input/input_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::column_choice;
using cli::layout_finder;
using step = layout_finder::step;

struct outcome {
    step last;
    std::int64_t data_line = 0; // the line where the data start, 0 when none
    cli::input_layout layout;
    std::string problem;
};

outcome settle(const std::vector<std::string>& lines, column_choice x, column_choice y) {
    layout_finder finder(std::move(x), std::move(y));
    std::int64_t number = 0;
    for (const std::string& line : lines) {
        step s = finder.take(line, ++number);
        if (s == step::data) return {s, number, finder.layout(), {}};
        if (s == step::failed) return {s, 0, {}, finder.problem().message};
    }
    step s = finder.finish();
    return {s, 0, finder.layout(), s == step::failed ? finder.problem().message : ""};
}

TEST(InputLayout, HeaderAndData) {
    outcome o = settle({"# made by hand", "", "Time Flow", "1 2"}, {1, {}}, {2, {}});
    EXPECT_EQ(o.last, step::data);
    EXPECT_EQ(o.data_line, 4);
    EXPECT_EQ(o.layout.sep, cli::separator::blanks);

    o = settle({"1,2", "3,4"}, {1, {}}, {2, {}});
    EXPECT_EQ(o.data_line, 1); // all numbers: no header
    EXPECT_EQ(o.layout.sep, cli::separator::comma);

    o = settle({"1 2 label", "3 4 5"}, {1, {}}, {2, {}});
    EXPECT_EQ(o.data_line, 1); // only the chosen fields tell
    o = settle({"1 n/a", "3 4"}, {1, {}}, {2, {}});
    EXPECT_EQ(o.data_line, 1); // a number and a missing value: data
    o = settle({"1 2x", "3 4"}, {1, {}}, {2, {}});
    EXPECT_EQ(o.data_line, 1); // one number makes data, and 2x is its error
    o = settle({"time NA", "3 4"}, {1, {}}, {2, {}});
    EXPECT_EQ(o.data_line, 2); // no value at all: a header
    o = settle({"2026-12-18T10:00:00Z label", "3 4"}, {1, {}}, {2, {}});
    EXPECT_EQ(o.data_line, 1); // a time stamp is a value
    EXPECT_TRUE(o.layout.x_time);
    o = settle({"2026-13-45 5", "3 4"}, {1, {}}, {2, {}});
    EXPECT_TRUE(o.layout.x_time); // its shape: the bad date is the data line's error
    o = settle({"1 1e999", "3 4"}, {1, {}}, {2, {}});
    EXPECT_EQ(o.data_line, 1); // out of range, but a number: data, so that it is reported
    o = settle({"Flow", "3 4"}, {1, {}}, {2, {}});
    EXPECT_EQ(o.data_line, 2); // a chosen field missing
    o = settle({"1 2", "3 4"}, {0, "a"}, {2, {}});
    EXPECT_EQ(o.last, step::failed); // a name: the first line is the header, and has no 'a'
}

TEST(InputLayout, NamesAreFoundWithTheDataSeparator) {
    // The header alone would split at its blanks; the data say the tab separates.
    outcome o = settle({"time (s)\tflow rate\tp", "1\t2\t3"}, {0, "p"}, {0, "flow rate"});
    ASSERT_EQ(o.last, step::data);
    EXPECT_EQ(o.layout.x_column, 2u);
    EXPECT_EQ(o.layout.y_column, 1u);

    o = settle({"\"t\",\"v\"", "1,2"}, {0, "v"}, {0, "t"}); // quoted, as spreadsheets write
    ASSERT_EQ(o.last, step::data);
    EXPECT_EQ(o.layout.x_column, 1u);
    EXPECT_EQ(o.layout.y_column, 0u);

    o = settle({"time,\"temp, C\",\"say \"\"hi\"\"\"", "1,2,3"}, {0, "say \"hi\""}, {0, "temp, C"});
    ASSERT_EQ(o.last, step::data);
    EXPECT_EQ(o.layout.x_column, 2u);
    EXPECT_EQ(o.layout.y_column, 1u);
}

outcome settle_with(const std::vector<std::string>& lines, const cli::reader_settings& settings) {
    layout_finder finder({1, {}}, {2, {}}, {}, settings);
    std::int64_t number = 0;
    for (const std::string& line : lines)
        if (finder.take(line, ++number) == step::data)
            return {step::data, number, finder.layout(), {}};
    return {finder.finish(), 0, finder.layout(), {}};
}

TEST(InputLayout, SeparatorSettings) {
    const struct {
        std::vector<std::string> lines;
        cli::reader_settings settings;
        std::int64_t data_line;
        cli::separator sep;
        char other;
    } rows[] = {
        {{"1,5 2,5"}, {{}, true, {}, {}}, 1, cli::separator::blanks, 0},
        {{"t;v", "1,5;2"}, {{}, true, {}, {}}, 2, cli::separator::semicolon, 0},
        {{"1|2,5"}, {'|', false, {}, {}}, 1, cli::separator::other, '|'},
        {{"1;2", "3;4"}, {'\t', false, {}, {}}, 2, cli::separator::tab, '\t'}, // no value: header
        {{"\"a;b\",c", "1,2"}, {}, 2, cli::separator::comma, 0},               // ; inside quotes
    };
    for (const auto& row : rows) {
        outcome o = settle_with(row.lines, row.settings);
        EXPECT_EQ(o.data_line, row.data_line) << row.lines[0];
        EXPECT_EQ(o.layout.sep, row.sep) << row.lines[0];
        EXPECT_EQ(o.layout.other, row.other);
    }
}

TEST(InputLayout, Problems) {
    EXPECT_EQ(settle({"a b", "1 2"}, {0, "c"}, {2, {}}).problem,
              "no column 'c' in the header; its columns are 'a', 'b'");
    // A header and no data: the names are still checked.
    EXPECT_EQ(settle({"a b"}, {0, "c"}, {2, {}}).problem,
              "no column 'c' in the header; its columns are 'a', 'b'");
    // A name that differs in case only is suggested; a name twice is no choice.
    EXPECT_EQ(settle({"time,temp,pressure", "1,2,3"}, {1, {}}, {0, "Temp"}).problem,
              "no column 'Temp' in the header (did you mean 'temp'?); its columns are 'time', "
              "'temp', 'pressure'");
    EXPECT_EQ(settle({"t,a,a", "1,2,3"}, {1, {}}, {0, "a"}).problem,
              "column 'a' is in the header twice (columns 2 and 3)");
    EXPECT_EQ(settle({"t,a,\"a\"", "1,2,3"}, {0, "t"}, {0, "a"}).problem,
              "column 'a' is in the header twice (columns 2 and 3)");
    EXPECT_EQ(settle({"t,a,a", "1,2,3"}, {0, "t"}, {2, {}}).last, step::data); // not asked for
    EXPECT_EQ(settle({"a b"}, {0, "b"}, {0, "a"}).last, step::data);
    EXPECT_EQ(settle({}, {0, "a"}, {2, {}}).last, step::data); // nothing at all
}

} // namespace

namespace {

// Several y columns: each resolved by name or number; a first line is a header only when none
// of them holds a number, as with one y column.
TEST(InputLayout, SeveralYColumns) {
    layout_finder finder({1, {}}, {0, "p"}, {{3, {}}, {0, "t"}});
    EXPECT_EQ(finder.take("x,t,p", 1), step::header);
    ASSERT_EQ(finder.take("1,2,3", 2), step::data);
    EXPECT_EQ(finder.layout().y_column, 2u);
    EXPECT_EQ(finder.layout().more_y_columns, (std::vector<std::size_t>{2, 1}));

    layout_finder by_number({1, {}}, {2, {}}, {{3, {}}});
    EXPECT_EQ(by_number.take("one two three", 1), step::header);
    layout_finder data_line({1, {}}, {2, {}}, {{3, {}}});
    EXPECT_EQ(data_line.take("1 2 three", 1), step::data); // its third field is an error

    layout_finder unknown({1, {}}, {2, {}}, {{0, "q"}});
    EXPECT_EQ(unknown.take("x,t,p", 1), step::header);
    EXPECT_EQ(unknown.take("1,2,3", 2), step::failed);
    EXPECT_EQ(unknown.problem().message,
              "no column 'q' in the header; its columns are 'x', 't', 'p'");
}

} // namespace
