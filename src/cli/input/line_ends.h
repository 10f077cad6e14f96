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
    line_start, // at a line's start, or after blanks there
    after_cr,   // right after a CR that ended a line: an LF now belongs to it
    comment,    // in a line whose first non-blank is '#'
    field,      // in a line, outside quotes
    quoted,     // inside double quotes
};

// One byte on from `state`; true when the byte ends a line (the LF of CR LF does not).
inline bool scan_byte(scan_state& state, char ch) {
    switch (state) {
    case scan_state::quoted:
        if (ch == '"') state = scan_state::field;
        return false;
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
        [[fallthrough]];
    case scan_state::comment:
    case scan_state::field:
        if (ch == '\n' || ch == '\r') {
            state = ch == '\r' ? scan_state::after_cr : scan_state::line_start;
            return true;
        }
        if (ch == '"' && state != scan_state::comment)
            state = scan_state::quoted;
        else if (state != scan_state::comment)
            state = scan_state::field;
        return false;
    }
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
};

// The line of `text` from `at` (a line start); `at` < text.size().
text_line line_from(std::string_view text, std::size_t at);

// True when `text` holds no double quote and no CR other than that of a CR LF: its lines
// then end at each LF, as the quick parse takes them.
bool plain_lines(std::string_view text);

} // namespace cli
