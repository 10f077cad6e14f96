// Diagnostics shown on a terminal: the control bytes of the data and the bytes that are no
// UTF-8 escaped, every other character as it is.
#include "cli/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageText, ControlBytesAndBytesThatAreNoUtf8AreEscaped) {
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
        {"\xf0\x9f\x98\x80 \xef\xbf\xbf \xf4\x8f\xbf\xbf",
         "\xf0\x9f\x98\x80 \xef\xbf\xbf \xf4\x8f\xbf\xbf"},
        // Bytes that are no UTF-8: alone, cut short, overlong, a surrogate, above U+10FFFF.
        {"2\xff", "2\\xff"},
        {"\xc3", "\\xc3"},
        {"\xe2\x82 x", "\\xe2\\x82 x"},
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80 \xf5", "\\xf4\\x90\\x80\\x80 \\xf5"},
        {"\x80\xbf", "\\x80\\xbf"},
        // The C1 controls, CSI (U+009B) among them, as bytes; U+00A0 is text.
        {"\xc2\x9b"
         "31m \xc2\x80 \xc2\xa0",
         "\\xc2\\x9b31m \\xc2\\x80 \xc2\xa0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(cli::escaped_controls(row.text), row.shown) << row.shown;
}

} // namespace
