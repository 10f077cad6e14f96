// The layout finder fed line by line from the start of the input, its byte-order mark taken
// off there: UTF-8's, as spreadsheets write it; UTF-16's and UTF-32's are refused, since
// their zero bytes are in no number.
#include "cli/input/layout_lines.h"

#include "cli/input/chunk_reader.h"
#include "cli/input/line_ends.h"

#include <algorithm>

namespace cli {

namespace {

// The byte-order marks of the texts that are not read, each with the refusal that names it:
// UTF-32's first, since its little-endian mark starts with UTF-16's.
struct foreign_mark {
    std::string_view bytes;
    std::string_view problem;
};
constexpr std::string_view utf32 =
    "the text is UTF-32 (it starts with its byte-order mark); dydx reads UTF-8";
constexpr std::string_view utf16 =
    "the text is UTF-16 (it starts with its byte-order mark); dydx reads UTF-8";
constexpr foreign_mark foreign_marks[] = {
    {{"\xFF\xFE\0\0", 4}, utf32},
    {{"\0\0\xFE\xFF", 4}, utf32},
    {"\xFF\xFE", utf16},
    {"\xFE\xFF", utf16},
};

// Past the byte-order mark at the start of the input; the refusal of a text not read.
std::string_view past_mark(std::string_view chunk, std::size_t& at) {
    if (chunk.starts_with(byte_order_mark)) at = byte_order_mark.size();
    for (const foreign_mark& mark : foreign_marks)
        if (chunk.starts_with(mark.bytes)) return mark.problem;
    return {};
}

} // namespace

layout_lines take_layout_lines(layout_finder& finder, std::string_view chunk,
                               std::int64_t lines_before, bool last) {
    layout_lines out;
    std::size_t at = 0;
    if (!finder.started() && (!chunk.empty() || last)) {
        finder.start();
        if (std::string_view refused = past_mark(chunk, at); !refused.empty()) {
            out.problem = layout_problem{1, std::string(refused), true};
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
