// Escaping the control bytes of a diagnostic.
#include "cli/message_text.h"

#include "number/hex_text.h"

namespace cli {

namespace {

// Text is copied byte by byte, and a control byte is replaced by its short escape from this table
// or, where the table has no row for it, by a two-digit hex escape.
constexpr struct {
    char byte;
    std::string_view escape;
} named_escapes[] = {{'\0', "\\0"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"}};

// The parameter is unsigned because plain char may be signed: a UTF-8 byte such as 0xC3 would then
// be negative, count as below 0x20 and be escaped.
bool is_control(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

void append_escape(std::string& out, char byte) {
    for (const auto& row : named_escapes)
        if (row.byte == byte) {
            out += row.escape;
            return;
        }
    out += "\\x";
    out += number::to_hex(static_cast<unsigned char>(byte), number::hex_letters::lower, 2).view();
}

} // namespace

std::string escaped_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char byte : text)
        if (is_control(static_cast<unsigned char>(byte)))
            append_escape(out, byte);
        else
            out += byte;
    return out;
}

} // namespace cli
