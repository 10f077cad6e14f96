// Points from a chunk of whole data lines, with the first line that holds no point.
#pragma once

#include "cli/input/input_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class point_fault { not_a_number, out_of_range, too_few_fields };

struct point_error {
    point_fault fault;
    std::int64_t line;  // from 1 at the start of the chunk
    std::size_t column; // the field's number from 1, as -x and -y count them
    std::string text;   // the field's text (empty for too few fields)
};

struct parsed_chunk {
    std::vector<double> x, y;                // the points, in line order, up to the first error
    std::vector<std::vector<double>> more_y; // the later y columns' values, as y
    std::int64_t lines = 0;                  // lines taken, the line of the error among them
    std::optional<point_error> error;
};

// Parses `text`, whole lines each ending in LF (the last may have no line end), into `out`
// (cleared first), stopping at the first line that is neither a point, a blank line nor a
// comment.
void parse_chunk(std::string_view text, const input_layout& layout, parsed_chunk& out);

} // namespace cli
