// Points from a chunk of whole data lines, with the first line that holds no point.
#pragma once

#include "cli/input/input_layout.h"
#include "number/time_stamp_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class point_fault {
    not_a_number,
    out_of_range,
    too_few_fields,
    missing,        // a missing value under --missing error
    bad_time_stamp, // an x of a time-stamped file that is no time stamp (see `stamp`)
    x_goes_back,    // an x below the one before it (see `previous`)
    date_then_time, // blank-separated stamps: a date, then its time of day as the next field
    open_quote,     // a quote opened on the line is not closed by the end of the input
};

struct point_error {
    point_fault fault;
    std::int64_t line;  // from 1 at the start of the chunk
    std::size_t column; // the field's number from 1, as -x and -y count them
    std::string text;   // the field's text (empty for too few fields)
    number::time_stamp_outcome stamp = number::time_stamp_outcome::ok; // for bad_time_stamp
    double previous = 0; // for x_goes_back: the x before (`text` shows it)
};

struct parsed_chunk {
    // The points, in line order, up to the first error; a y that is missing is NaN, so that
    // the series of its column leaves it out.
    std::vector<double> x, y;
    std::vector<std::int64_t> x_exact;       // with time stamps, x's exact counts (time_x.h)
    std::vector<std::vector<double>> more_y; // the later y columns' values, as y
    std::int64_t lines = 0;                  // lines taken, the line of the error among them
    std::int64_t missing_x = 0;              // lines left out for a missing x
    std::int64_t missing_y = 0;              // y values that are missing
    // With -g: each point's key (the field's text, unquoted) as the end of its text in
    // key_bytes, its line from 1 in the chunk, and the lines left out for an empty key. x
    // goes back only within a key, which the chunk cannot see: the caller checks it.
    std::string key_bytes;
    std::vector<std::size_t> key_ends;
    std::vector<std::int64_t> point_lines;
    std::int64_t missing_key = 0;
    std::int64_t first_point_line = 0; // the line of the first point, from 1 (0: none)
    std::optional<point_error> error;
};

// Parses `text`, whole lines as line_ends.h ends them (the last may have no line end), into
// `out` (cleared first), stopping at the first line that is neither a point, a blank line, a
// comment nor a line left out for a missing x. An x below the x before it in the chunk is
// such a line (equal x are points); the chunks' edges are the caller's to check.
void parse_chunk(std::string_view text, const input_layout& layout, parsed_chunk& out);

// An x as a message shows it: a time stamp again in a file of them (from its exact count
// where `exact` gives one, time_x.h), else its shortest text.
std::string x_text(const input_layout& layout, double x, const std::int64_t* exact = nullptr);

} // namespace cli
