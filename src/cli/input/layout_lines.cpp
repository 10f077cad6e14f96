// The layout finder fed line by line from the start of the input.
#include "cli/input/layout_lines.h"

#include <algorithm>

namespace cli {

layout_lines take_layout_lines(layout_finder& finder, std::string_view chunk,
                               std::int64_t lines_before, bool last) {
    layout_lines out;
    std::size_t at = 0;
    while (at < chunk.size()) {
        std::size_t line_end = std::min(chunk.find('\n', at), chunk.size());
        layout_finder::step step =
            finder.take(chunk.substr(at, line_end - at), lines_before + out.lines + 1);
        if (step == layout_finder::step::data) {
            out.settled = true;
            break;
        }
        ++out.lines;
        if (step == layout_finder::step::failed) {
            out.problem = finder.problem();
            break;
        }
        at = line_end + 1;
    }
    out.parse_from = std::min(at, chunk.size());
    if (last && !out.settled && !out.problem && finder.finish() == layout_finder::step::failed)
        out.problem = finder.problem();
    if (out.problem) out.parse_from = chunk.size();
    return out;
}

} // namespace cli
