// The fields of a data line when -y names several columns: x and every y, converted from
// left to right so that the leftmost bad field is the one reported.
#pragma once

#include "cli/input/chunk_parser.h"

#include <optional>
#include <string_view>
#include <vector>

namespace cli {

// The columns a layout reads, in the order of the line, each once; made once per chunk.
struct several_columns {
    explicit several_columns(const input_layout& layout);
    std::vector<std::size_t> sorted;     // 0-based, increasing
    std::vector<std::size_t> x_at;       // x's place in sorted (one entry)
    std::vector<std::size_t> y_at;       // each y column's place in sorted
    std::vector<std::string_view> texts; // scratch: the line's fields of sorted
    std::vector<double> values;          // scratch: their numbers
};

struct several_outcome {
    bool point = false; // the line holds a point
    std::optional<point_error> error;
};

// One line without its LF: x, and ys[k] for the k-th y column (ys as long as the y columns).
several_outcome parse_several(std::string_view line, const input_layout& layout,
                              several_columns& columns, double& x, std::vector<double>& ys);

} // namespace cli
