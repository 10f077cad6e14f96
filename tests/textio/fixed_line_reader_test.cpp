// The fixed-width line reader: bytes as they stand, blank padding, the mark of a longer line,
// and end of file as report 24 on the console.
#include "textio/fixed_line_reader.h"

#include "textio/connection_table.h"
#include "textio/free_form_reader.h"
#include "textio/memory_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using textio_test::memory_source;

constexpr std::size_t width = 64;

std::string read_field(const std::string& bytes, std::size_t field_width = width) {
    memory_source source(bytes);
    textio::connection c;
    textio_test::make_console_connection(c);
    std::vector<char> field(field_width, '?');
    textio::read_fixed_line(c, field);
    return {field.begin(), field.end()};
}

std::string padded(const std::string& text) {
    return text + std::string(width - text.size(), ' ');
}

TEST(FixedLineReader, FieldHoldsTheLineAsTyped) {
    const std::string seventy = std::string(64, 'n') + "DROPPED";
    const struct {
        std::string bytes;
        std::string field;
    } rows[] = {
        {"data.dat\n", padded("data.dat")},
        {"  data.dat\n", padded("  data.dat")},
        {"\n", padded("")},
        // A longer line is not cut silently: the field's last byte is the mark of the rest.
        {seventy + "\n", seventy.substr(0, 63) + textio::line_too_long_mark},
        {seventy.substr(0, 64) + "\n", seventy.substr(0, 64)},
        {"a\tb.dat\n", padded("a\tb.dat")},
        {"name\r\n", padded("name")},
        {"name\r\r\n", padded("name\r")},
        {"last line", padded("last line")},
        {"'q\",/ \xff\x1a\n", padded("'q\",/ \xff\x1a")}, // nothing has a meaning of its own
        {std::string("nul\0byte\n", 9), padded(std::string("nul\0byte", 8))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(read_field(row.bytes), row.field);
    }
}

TEST(FixedLineReader, FullWidthNameFieldTakesALongName) {
    std::string name(3000, 'p');
    EXPECT_EQ(read_field(name + "\n", textio::name_field_width),
              name + std::string(textio::name_field_width - name.size(), ' '));
}

// A name typed on the window-size line is never seen: the name read takes a fresh line.
TEST(FixedLineReader, RestOfTheWindowSizeLineIsDropped) {
    memory_source source("4 in.dat\nout.dat\n");
    textio::connection c;
    textio_test::make_console_connection(c);
    std::int32_t window = 0;
    const textio::target targets[] = {window};
    textio::read_free_form(c, targets, false);
    std::vector<char> field(width);
    textio::read_fixed_line(c, field);
    EXPECT_EQ(std::string(field.begin(), field.end()), padded("out.dat"));
}

TEST(FixedLineReaderDeathTest, EndOfFileIsReport24OnTheConsole) {
    for (const char* bytes : {"", "\x1a\n", "\x1a\r\nname\n"}) {
        SCOPED_TRACE(bytes);
        EXPECT_EXIT(read_field(bytes), testing::ExitedWithCode(24),
                    "^numrun: severe \\(24\\): end-of-file during read, unit -4, file CONIN\\$\n");
    }
}

TEST(FixedLineReaderDeathTest, RefusedReadIsReport39) {
    memory_source source("", memory_source::whole, 1, EIO);
    textio::connection c;
    textio_test::make_console_connection(c);
    std::vector<char> field(width);
    EXPECT_EXIT(textio::read_fixed_line(c, field), testing::ExitedWithCode(39),
                "^numrun: Input/output error\nnumrun: severe \\(39\\): error during read, "
                "unit -4, file CONIN\\$\n");
}

} // namespace
