// The data lines of a chunk, one at a time: the two fields wanted, then their numbers.
#include "cli/chunk_parser.h"

#include "number/strict_double.h"

#include <algorithm>
#include <cstring>

namespace cli {

namespace {

// Turns a chunk of text into parallel x and y vectors, stopping at the first bad line. parse_chunk
// cuts the text at each LF and gives every line to parse_line, which returns a point, a fault or
// neither. Points read before a fault stay in the output, so the caller gets both. parse_line
// leaves a fault's line number at 0, and parse_chunk fills it in, counted from 1 within the chunk.
struct line_outcome {
    bool point = false;
    std::optional<point_error> error;
};

point_error number_error(number::strict_outcome outcome, std::size_t column,
                         std::string_view text) {
    point_fault fault = outcome == number::strict_outcome::out_of_range ? point_fault::out_of_range
                                                                        : point_fault::not_a_number;
    return {fault, 0, column + 1, std::string(text)};
}

// One line (without its LF): nothing for a blank line or a comment, else the point or the
// first fault, fields taken from left to right.
line_outcome parse_line(std::string_view line, const input_layout& layout, double& x, double& y) {
    line = without_cr(line);
    if (is_skipped_line(line)) return {};
    const std::size_t first = std::min(layout.x_column, layout.y_column);
    const std::size_t last = std::max(layout.x_column, layout.y_column);
    std::string_view first_text, last_text, field;
    std::size_t at = 0;
    for (std::size_t column = 0; column <= last; ++column) {
        if (!next_field(line, layout.sep, at, field)) {
            // Names the leftmost wanted column that is absent. With wanted columns 1 and 4,
            // counted from 0, a line of two fields fails at column 2, past the first, so 4 is
            // missing and is reported as 5.
            std::size_t missing = column <= first ? first : last;
            return {false, point_error{point_fault::too_few_fields, 0, missing + 1, {}}};
        }
        // Two separate tests, as x and y may be the same column.
        if (column == first) first_text = field;
        if (column == last) last_text = field;
    }
    double first_value = 0, last_value = 0;
    // Numbers are read only once both fields are found, so a missing field is reported ahead of a
    // bad number to its left.
    auto outcome = number::strict_double(first_text, first_value);
    if (outcome != number::strict_outcome::ok)
        return {false, number_error(outcome, first, first_text)};
    outcome = number::strict_double(last_text, last_value);
    if (outcome != number::strict_outcome::ok)
        return {false, number_error(outcome, last, last_text)};
    // Back from left and right to x and y, as x may be the right-hand column.
    x = layout.x_column == first ? first_value : last_value;
    y = layout.y_column == first ? first_value : last_value;
    return {true, {}};
}

} // namespace

void parse_chunk(std::string_view text, const input_layout& layout, parsed_chunk& out) {
    // Clearing keeps the vectors' capacity, so an output reused for the next chunk seldom
    // allocates.
    out.x.clear();
    out.y.clear();
    out.lines = 0;
    out.error.reset();
    const char* at = text.data();
    const char* end = at + text.size();
    while (at != end) {
        const char* line_end = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (line_end == nullptr) line_end = end;
        // Blank lines and comments count too, or a fault's line number would be too small.
        ++out.lines;
        double x = 0, y = 0;
        line_outcome line = parse_line({at, static_cast<std::size_t>(line_end - at)}, layout, x, y);
        if (line.error) {
            out.error = std::move(line.error);
            out.error->line = out.lines;
            return;
        }
        if (line.point) {
            out.x.push_back(x);
            out.y.push_back(y);
        }
        // A last line without LF ends at the end of the text, and stepping past it would miss the
        // loop's stop.
        at = line_end == end ? end : line_end + 1;
    }
}

} // namespace cli
