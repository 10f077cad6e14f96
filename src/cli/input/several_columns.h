// The fields of a data line when -y names several columns: x and every y, in the order of
// the line, so that the leftmost bad field is the one reported.
#pragma once

#include "cli/input/input_layout.h"

#include <string_view>
#include <vector>

namespace cli {

// The columns a layout reads, in the order of the line, each once; made once per chunk.
struct several_columns {
    explicit several_columns(const input_layout& layout);
    std::vector<std::size_t> sorted;     // 0-based, increasing
    std::size_t x_at = 0;                // x's place in sorted
    std::vector<std::size_t> y_at;       // each y column's place in sorted
    std::size_t key_at = 0;              // the key column's place in sorted, with -g
    bool keyed = false;                  // -g: sorted holds the key column
    std::vector<std::string_view> texts; // scratch: the line's fields of sorted
    std::vector<double> values;          // scratch: their numbers
    std::vector<char> missing;           // scratch: which of them are missing
};

} // namespace cli
