// Where the lines of a data file end: at LF, CR LF or a lone CR, but not inside a quoted
// field ("a<LF>b" is one field), and a quote in a comment line opens nothing. One scanner
// serves the chunk reader's cuts and the parser's lines, so both agree on every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cli {

// Where a scan stands between two bytes.
enum class scan_state : std::uint8_t {
    line_start,  // at a line's start, or after blanks there
    after_cr,    // right after a CR that ended a line: an LF now belongs to it
    comment,     // in a line whose first non-blank is '#'
    field_start, // right after a byte that may separate fields: a quote here opens quotes
    field,       // in a field, outside quotes: a quote here is a character of the field
    quoted,      // inside double quotes
    closed,      // right after the quote that closed quotes: another one is a doubled quote
};

// The bytes after which a field may start: blanks, tabs, commas, semicolons and the
// character of --delimiter (`other`, 0 for none). A quote opens quotes only at a field's
// start, as Python's csv module reads it; inside a field (12"5, O"Brien) it is a character.
inline bool may_separate(char ch, char other) {
    return ch == ' ' || ch == '\t' || ch == ',' || ch == ';' || (other != 0 && ch == other);
}

// One byte on from `state`; true when the byte ends a line (the LF of CR LF does not).
inline bool scan_byte(scan_state& state, char ch, char other = 0) {
    switch (state) {
    case scan_state::quoted:
        if (ch == '"') state = scan_state::closed;
        return false;
    case scan_state::comment:
        if (ch != '\n' && ch != '\r') return false;
        state = ch == '\r' ? scan_state::after_cr : scan_state::line_start;
        return true;
    case scan_state::after_cr:
        if (ch == '\n') {
            state = scan_state::line_start;
            return false;
        }
        [[fallthrough]];
    case scan_state::line_start:
        if (ch == ' ' || ch == '\t') {
            state = scan_state::line_start;
            return false;
        }
        if (ch == '#') {
            state = scan_state::comment;
            return false;
        }
        break;
    case scan_state::field_start:
    case scan_state::field:
    case scan_state::closed:
        break;
    }
    if (ch == '\n' || ch == '\r') {
        state = ch == '\r' ? scan_state::after_cr : scan_state::line_start;
        return true;
    }
    if (ch == '"')
        state = state == scan_state::field ? scan_state::field : scan_state::quoted;
    else
        state = may_separate(ch, other) ? scan_state::field_start : scan_state::field;
    return false;
}

// One line of a text that starts at a line start: [0, length) without its line end, then
// `next`, the offset past the line end (the text's size when it has none); `lines`, the line
// ends it takes in the file's count (1 + the LFs inside its quotes; 0 for a last line
// without a line end is still 1).
struct text_line {
    std::size_t length = 0;
    std::size_t next = 0;
    std::int64_t lines = 1;
    bool open_quote = false; // the text ended inside quotes that opened on this line
};

// What is wrong with a line whose quotes are never closed.
inline constexpr std::string_view open_quote_text =
    "a quote opened on this line is not closed by the end of the input";

// The line of `text` from `at` (a line start); `at` < text.size(). `other`: the character of
// --delimiter, or 0.
text_line line_from(std::string_view text, std::size_t at, char other = 0);

// True when `text` holds no double quote and no CR other than that of a CR LF: its lines
// then end at each LF, as the quick parse takes them.
bool plain_lines(std::string_view text);

} // namespace cli
