// The layout finder fed line by line from the start of the input, its byte-order mark taken
// off there: UTF-8's, as spreadsheets write it; UTF-16's is refused, since every second byte
// of such a text is a zero that no number holds.
#include "cli/input/layout_lines.h"

#include "cli/input/chunk_reader.h"
#include "cli/input/line_ends.h"

#include <algorithm>

namespace cli {

namespace {

constexpr std::string_view utf16_marks[] = {"\xFF\xFE", "\xFE\xFF"};

// Past the byte-order mark at the start of the input; false for UTF-16's.
bool past_mark(std::string_view chunk, std::size_t& at) {
    if (chunk.starts_with(byte_order_mark)) at = byte_order_mark.size();
    for (std::string_view mark : utf16_marks)
        if (chunk.starts_with(mark)) return false;
    return true;
}

} // namespace

layout_lines take_layout_lines(layout_finder& finder, std::string_view chunk,
                               std::int64_t lines_before, bool last) {
    layout_lines out;
    std::size_t at = 0;
    if (!finder.started() && (!chunk.empty() || last)) {
        finder.start();
        if (!past_mark(chunk, at)) {
            out.problem = layout_problem{
                1, "the text is UTF-16 (it starts with its byte-order mark); dydx reads UTF-8",
                true};
            out.parse_from = chunk.size();
            return out;
        }
    }
    while (at < chunk.size()) {
        text_line line = line_from(chunk, at, finder.layout().other);
        if (line.open_quote) {
            out.problem =
                layout_problem{lines_before + out.lines + 1, std::string(open_quote_text), true};
            break;
        }
        layout_finder::step step =
            finder.take(chunk.substr(at, line.length), lines_before + out.lines + 1);
        if (step == layout_finder::step::data) {
            out.settled = true;
            break;
        }
        out.lines += line.lines;
        if (step == layout_finder::step::failed) {
            out.problem = finder.problem();
            break;
        }
        at = line.next;
    }
    out.parse_from = std::min(at, chunk.size());
    if (out.settled) look_for_first_x(finder, chunk.substr(out.parse_from));
    if (last && !out.settled && !out.problem && finder.finish() == layout_finder::step::failed)
        out.problem = finder.problem();
    if (out.problem) out.parse_from = chunk.size();
    return out;
}

void look_for_first_x(layout_finder& finder, std::string_view lines) {
    for (std::size_t at = 0; at < lines.size() && !finder.layout().x_decided;) {
        text_line line = line_from(lines, at, finder.layout().other);
        finder.decide_x(lines.substr(at, line.length));
        at = line.next;
    }
}

} // namespace cli
