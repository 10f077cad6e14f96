// The free-form value reader: the window-size and data-line forms, null values and the
// separating comma, repeat counts, truth values, quoted text, pairs, and every failure with
// its report on the connection.
#include "textio/free_form_reader.h"

#include "textio/memory_source.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>

namespace {

using textio_test::memory_source;

constexpr double kept_x = 11.0; // the targets' values before a read: "unchanged"
constexpr double kept_y = 22.0;
constexpr std::int32_t kept_window = 0;
constexpr int eof = textio::read_end_of_file;

// The report line of a failure, as a pattern for the death tests.
std::string report_pattern(int number, const char* unit_and_file) {
    static const std::map<int, std::string> texts = {
        {24, "end-of-file during read"},
        {39, "error during read"},
        {59, "list-directed I/O syntax error"},
        {64, "input conversion error"},
    };
    return "numrun: severe \\(" + std::to_string(number) + "\\): " + texts.at(number) + ", " +
           unit_and_file + "\n";
}

int read_pair(const std::string& bytes, double& x, double& y) {
    memory_source source(bytes);
    textio::connection c;
    textio_test::make_file_connection(c);
    const textio::target targets[] = {x, y};
    return textio::read_free_form(c, targets, true);
}

std::int32_t read_window(const std::string& bytes) {
    memory_source source(bytes);
    textio::connection c;
    textio_test::make_console_connection(c);
    std::int32_t window = kept_window;
    const textio::target targets[] = {window};
    EXPECT_EQ(textio::read_free_form(c, targets, false), textio::read_complete);
    return window;
}

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

struct pair_case {
    std::string bytes;
    double x, y;
    int result = textio::read_complete;
};

TEST(FreeFormReader, DataLines) {
    const std::string zeros400(400, '0');
    const pair_case rows[] = {
        {"1.0 2.0 3.0\n", 1.0, 2.0},
        {"1.0,\n2.0\n", 1.0, 2.0},
        {"1,000.5\n", 1.0, 0.5},
        {"1.5D-3 4Q2\n", 0.0015, 400.0},
        {"3*2.5\n", 2.5, 2.5},
        {"2*\n", kept_x, kept_y},
        {",\n7\n", kept_x, 7.0},
        {"5 / 6\n", 5.0, kept_y},
        {"1.0\t2.0\n", 1.0, 2.0},
        {"1.0 2.0 and then ;any text\n", 1.0, 2.0},
        {"Time 5\n", -1.0, 5.0}, // only the first letter of a truth value counts
        {"1e-400 ." + zeros400 + "1\n", 0.0, 0.0},
        {"-0 -1e-400\n", -0.0, -0.0},
        {"(1.5,2.5) 3\n", 1.5, 3.0},
        {"1.0 '2.0\nstill quoted\n", 1.0, kept_y, eof}, // unclosed quote up to the end
        // A comma opening a line after a value separates, as it would on the value's line.
        {"1.0\n,2.0\n", 1.0, 2.0},
        {"1.0\n\n \t , 2.0\n", 1.0, 2.0},
        {"1.0,\n,2.0\n", 1.0, kept_y}, // a comma after a comma, across a line end, is null
        {"1.0,,2.0\n", 1.0, kept_y},
        {",2.0\n", kept_x, 2.0},
        {" , ,\n", kept_x, kept_y},
        {"\n\n \t \n1 2\n", 1.0, 2.0},
        {"1\n\n2\n", 1.0, 2.0},
        {"1/\n", 1.0, kept_y},
        {"", kept_x, kept_y, eof},
        {"\n  \n", kept_x, kept_y, eof},
        {"1.0\n", 1.0, kept_y, eof}, // a target filled before the end keeps its value
        {"\x1a\n1 2\n", kept_x, kept_y, eof},
        {"1*,7\n", kept_x, 7.0},     // the comma after the asterisk goes with it
        {"1*,,7\n", kept_x, kept_y}, // ... so the next comma encloses a null value
        {"1* ,7\n", kept_x, 7.0},
        {"0*5 6\n", 5.0, 6.0}, // a count of zero or below counts once
        {"-3*5 6\n", 5.0, 6.0},
        {"2*T\n", -1.0, -1.0},
        {".t. .F.\n", -1.0, 0.0},
        {"2*(1.5,2)\n", 1.5, 1.5},
        {"(1.5\n ,-2e3) 4\n", 1.5, 4.0},
        {"( 1.5 ,2.)4\n", 1.5, 4.0},
        {"(1.5\n", 1.5, kept_y, eof},
        // The usual numbers, converted where they stand: each byte that may end one.
        {"0.72908800722492262\t-1.0010000000000001e-3/\n", 0.72908800722492262,
         -1.0010000000000001e-3},
        {"0.12345678,0.5)\n", 0.12345678, 0.5},
        {"0.0019994273201012817 0.12345678901234567890123\n", 0.0019994273201012817,
         0.12345678901234567890123}, // 23 significant digits take the full conversion
    };
    for (const pair_case& row : rows) {
        SCOPED_TRACE(row.bytes.substr(0, 40));
        double x = kept_x, y = kept_y;
        EXPECT_EQ(read_pair(row.bytes, x, y), row.result);
        EXPECT_EQ(bits(x), bits(row.x));
        EXPECT_EQ(bits(y), bits(row.y));
    }
}

// Each read begins on a new record: what an earlier read left of its line is dropped.
TEST(FreeFormReader, EveryReadBeginsOnANewRecord) {
    memory_source source("1 2 3\n4\n5 6\n");
    textio::connection c;
    textio_test::make_file_connection(c);
    double x = kept_x, y = kept_y;
    const textio::target targets[] = {x, y};
    ASSERT_EQ(textio::read_free_form(c, targets, true), textio::read_complete);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
    ASSERT_EQ(textio::read_free_form(c, targets, true), textio::read_complete);
    EXPECT_EQ(x, 4.0);
    EXPECT_EQ(y, 5.0);
    EXPECT_EQ(textio::read_free_form(c, targets, true), eof);
}

struct failure_case {
    std::string bytes;
    int report;
};

TEST(FreeFormReaderDeathTest, DataLineFailuresNameTheFile) {
    const std::string a2049(2049, 'a');
    std::string doubled2049;
    for (int i = 0; i < 2049; ++i)
        doubled2049 += "''";
    const failure_case rows[] = {
        {"1.0;2.0\n", 59},
        {"0.12345678x 2\n", 59}, // a whole chunk of digits, then a byte no number holds
        {"0.1234567\xb5 2\n", 59},
        {"x y\n", 59},
        {"Time Value\n", 59},
        {"1e400\n", 64},
        {"1e5.0\n", 64},
        {"(1.5, 2.5)\n", 59}, // no blank may follow the comma of a pair
        {"(1.5,2.5\n", 59},
        {"(1.5,.5)\n", 59},
        {"((1,2),3)\n", 59},
        {"(T,1)\n", 59},
        {"1.0)\n", 59}, // a closing parenthesis outside a pair
        {"'12'\n", 64},
        {"'ab\ncd'\n", 64},
        {"'" + a2049 + "'\n", 64},
        {"'" + a2049 + "a'\n", 59},
        {"'" + doubled2049 + "'\n", 64}, // a doubled delimiter is one character
        {"'" + doubled2049 + "a'\n", 59},
        {"1.5*2\n", 64},
        {"2147483648*1\n", 64},
        {"*5\n", 59},
        {"2*3*4\n", 59},
        {"2*/\n", 59},
        {"1\r\r\n", 59}, // CR is no blank
        {"\f1 2\n", 59},
        {"\xc3\xa9\n", 59},
    };
    for (const failure_case& row : rows) {
        SCOPED_TRACE(row.bytes.substr(0, 40));
        double x = kept_x, y = kept_y;
        EXPECT_EXIT(read_pair(row.bytes, x, y), testing::ExitedWithCode(row.report),
                    report_pattern(row.report, "unit 7, file /data/points\\.dat"));
    }
}

TEST(FreeFormReaderDeathTest, RefusedReadInTheMiddleOfARead) {
    memory_source source("1.0,\n", memory_source::whole, 2, EIO);
    textio::connection c;
    textio_test::make_file_connection(c);
    double x = kept_x, y = kept_y;
    const textio::target targets[] = {x, y};
    EXPECT_EXIT(textio::read_free_form(c, targets, true), testing::ExitedWithCode(39),
                "^numrun: Input/output error\n" +
                    report_pattern(39, "unit 7, file /data/points\\.dat"));
}

struct window_case {
    std::string bytes;
    std::int32_t window;
};

TEST(FreeFormReader, WindowSize) {
    const window_case rows[] = {
        {"4\n", 4},
        {"4 5\n", 4},
        {"\n6\n", 6},
        {"-6.9\n", -6},
        {"1e1\n", 10},
        {"T\n", -1},
        {"false\n", 0},
        {",\n", kept_window},
        {"/\n", kept_window},
        {"-2147483648\n", -2147483647 - 1},
        {"0000000000000000000042\n", 42},
        {"(3,anything at all\n", 3}, // only the first number of a pair is looked at
        {"2*7\n", 7},
    };
    for (const window_case& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(read_window(row.bytes), row.window);
    }
}

TEST(FreeFormReaderDeathTest, WindowSizeFailuresNameTheConsole) {
    const failure_case rows[] = {
        {"2147483648\n", 64},
        {"1+2\n", 64},
        {"2147483648.0\n", 64}, // a truncated value must fit in 32 bits too
        {"'5'\n", 64},
        {"abc\n", 59},
        {"", 24},
        {"\n \n", 24},
        {"\x1a\n6\n", 24},
    };
    for (const failure_case& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EXIT(read_window(row.bytes), testing::ExitedWithCode(row.report),
                    report_pattern(row.report, "unit -4, file CONIN\\$"));
    }
}

} // namespace
