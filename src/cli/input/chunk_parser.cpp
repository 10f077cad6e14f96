// The data lines of a chunk, one at a time: the two fields wanted, then their numbers. (A
// scan of blank-separated lines that found the fields on the way to the line end, instead of
// finding the line end first, took 10% more instructions: the line end comes from memchr's
// vector loop.)
#include "cli/input/chunk_parser.h"

#include "cli/input/several_columns.h"
#include "number/strict_double.h"

#include <algorithm>
#include <cstring>

namespace cli {

namespace {

struct line_outcome {
    bool point = false;
    std::optional<point_error> error;
};

// The columns of a layout from left to right.
struct column_pair {
    std::size_t first, last;
};

column_pair columns_of(const input_layout& layout) {
    return {std::min(layout.x_column, layout.y_column), std::max(layout.x_column, layout.y_column)};
}

line_outcome number_error(number::strict_outcome outcome, std::size_t column,
                          std::string_view text) {
    point_fault fault = outcome == number::strict_outcome::out_of_range ? point_fault::out_of_range
                                                                        : point_fault::not_a_number;
    return {false, point_error{fault, 0, column + 1, std::string(text)}};
}

// The point from the texts of its two fields, `found` the fields the line has up to the last
// one wanted: its faults from left to right, so a bad left field is reported before a missing
// right one.
line_outcome convert(const input_layout& layout, std::size_t found, std::string_view first_text,
                     std::string_view last_text, double& x, double& y) {
    const column_pair columns = columns_of(layout);
    auto missing = [](std::size_t column) {
        return line_outcome{false, point_error{point_fault::too_few_fields, 0, column + 1, {}}};
    };
    if (found <= columns.first) return missing(columns.first);
    double first_value = 0, last_value = 0;
    auto outcome = number::strict_double(first_text, first_value);
    if (outcome != number::strict_outcome::ok)
        return number_error(outcome, columns.first, first_text);
    if (found <= columns.last) return missing(columns.last);
    outcome = number::strict_double(last_text, last_value);
    if (outcome != number::strict_outcome::ok)
        return number_error(outcome, columns.last, last_text);
    x = layout.x_column == columns.first ? first_value : last_value;
    y = layout.y_column == columns.first ? first_value : last_value;
    return {true, {}};
}

// One line, without its LF.
line_outcome parse_line(std::string_view line, const input_layout& layout, double& x, double& y) {
    line = without_cr(line);
    if (is_skipped_line(line)) return {};
    const column_pair columns = columns_of(layout);
    std::string_view first_text, last_text, field;
    std::size_t at = 0, column = 0;
    for (; column <= columns.last && next_field(line, layout.sep, at, field); ++column) {
        if (column == columns.first) first_text = field;
        if (column == columns.last) last_text = field;
    }
    return convert(layout, column, first_text, last_text, x, y);
}

// parse_chunk when -y names several columns.
void parse_several_chunk(std::string_view text, const input_layout& layout, parsed_chunk& out) {
    several_columns columns(layout);
    std::vector<double> ys;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at != end) {
        ++out.lines;
        double x = 0;
        const void* line_end = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        const char* stop = line_end ? static_cast<const char*>(line_end) : end;
        several_outcome line =
            parse_several({at, static_cast<std::size_t>(stop - at)}, layout, columns, x, ys);
        at = stop;
        if (line.error) {
            out.error = std::move(line.error);
            out.error->line = out.lines;
            return;
        }
        if (line.point) {
            out.x.push_back(x);
            out.y.push_back(ys[0]);
            for (std::size_t k = 1; k < ys.size(); ++k)
                out.more_y[k - 1].push_back(ys[k]);
        }
        if (at != end) ++at; // past the LF
    }
}

} // namespace

void parse_chunk(std::string_view text, const input_layout& layout, parsed_chunk& out) {
    out.x.clear();
    out.y.clear();
    out.more_y.resize(layout.more_y_columns.size());
    for (std::vector<double>& column : out.more_y)
        column.clear();
    out.lines = 0;
    out.error.reset();
    if (!layout.more_y_columns.empty()) {
        parse_several_chunk(text, layout, out);
        return;
    }
    const char* at = text.data();
    const char* end = at + text.size();
    while (at != end) {
        ++out.lines;
        double x = 0, y = 0;
        const void* line_end = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        const char* stop = line_end ? static_cast<const char*>(line_end) : end;
        line_outcome line = parse_line({at, static_cast<std::size_t>(stop - at)}, layout, x, y);
        at = stop;
        if (line.error) {
            out.error = std::move(line.error);
            out.error->line = out.lines;
            return;
        }
        if (line.point) {
            out.x.push_back(x);
            out.y.push_back(y);
        }
        if (at != end) ++at; // past the LF
    }
}

} // namespace cli
