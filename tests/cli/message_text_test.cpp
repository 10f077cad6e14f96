// Diagnostics shown on a terminal: the control bytes of the data escaped, every other byte
// as it is.
#include "cli/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageText, ControlBytesAreEscaped) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        const char* shown;
    } rows[] = {
        {"'2' is not a number", "'2' is not a number"},
        {"'2\0' is not a number"s, "'2\\0' is not a number"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"a\tb\r\n", "a\\tb\\r\\n"},
        {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
        {"caf\xc3\xa9 \\x", "caf\xc3\xa9 \\x"}, // UTF-8 and a backslash stay as they are
    };
    for (const auto& row : rows)
        EXPECT_EQ(cli::escaped_controls(row.text), row.shown) << row.shown;
}

} // namespace
