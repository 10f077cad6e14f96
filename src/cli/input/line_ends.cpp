// Lines of a data file through the byte scanner.
#include "cli/input/line_ends.h"

#include <cstring>

namespace cli {

text_line line_from(std::string_view text, std::size_t at, char other) {
    text_line line;
    scan_state state = scan_state::line_start;
    for (std::size_t i = at; i < text.size(); ++i) {
        char ch = text[i];
        // Tested before scan_byte moves the state on: an LF inside quotes ends no line here but
        // counts in the file, so "a<LF>b" gives lines = 2.
        if (state == scan_state::quoted && ch == '\n') ++line.lines;
        if (scan_byte(state, ch, other)) {
            line.length = i - at;
            line.next = i + 1;
            // scan_byte ends the line at the CR already; without this step the next call would
            // take the LF as an empty line.
            if (ch == '\r' && line.next < text.size() && text[line.next] == '\n') ++line.next;
            return line;
        }
    }
    line.length = text.size() - at;
    line.next = text.size();
    line.open_quote = state == scan_state::quoted;
    return line;
}

bool plain_lines(std::string_view text) {
    if (std::memchr(text.data(), '"', text.size()) != nullptr) return false;
    const char* at = text.data();
    const char* end = at + text.size();
    while (const void* found = std::memchr(at, '\r', static_cast<std::size_t>(end - at))) {
        const char* cr = static_cast<const char*>(found);
        if (cr + 1 == end || cr[1] != '\n') return false;
        // Past both bytes of the CR LF; at the end of the text memchr then searches zero bytes and
        // the loop stops.
        at = cr + 2;
    }
    return true;
}

} // namespace cli
