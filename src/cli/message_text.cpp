// Escaping the control bytes of a diagnostic, and the bytes that are no UTF-8.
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

// The length of the well-formed UTF-8 character that starts `rest` (no overlong form, no
// surrogate, nothing above U+10FFFF), or 0 when its first byte starts none.
std::size_t utf8_length(std::string_view rest) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // The bytes a lead takes and the range its first follower must lie in.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (rest.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// U+0080 to U+009F, the controls a terminal may act on as it does on ESC sequences.
bool is_c1_control(std::string_view character) {
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
           static_cast<unsigned char>(character[1]) <= 0x9F;
}

} // namespace

std::string escaped_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text.substr(at));
        const std::string_view character = text.substr(at, length == 0 ? 1 : length);
        if (length == 0 || is_c1_control(character) ||
            is_control(static_cast<unsigned char>(character[0])))
            for (char byte : character)
                append_escape(out, byte);
        else
            out += character;
        at += character.size();
    }
    return out;
}

} // namespace cli
