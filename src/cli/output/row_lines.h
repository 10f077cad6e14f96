// The output lines of rows read one at a time (several y columns with missing values, -g
// keys, --max-gap pieces): the batches a chunk's lines read, and for each line its key, its
// x and where each y column's estimate is, or that the column has none there.
#pragma once

#include "cli/output/estimate_lines.h"
#include "cli/output/line_format.h"
#include "fit/series_ring.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Where one y column's estimate of a line is: centre `offset` of the plan's batch `batch`
// (its centres.first + offset), or none (-1): the line's field of that column is empty.
struct line_column {
    std::int32_t batch = -1;
    std::int64_t offset = 0;
};

struct planned_line {
    const std::string* key; // null without -g; else a text that outlives the plan
    double x;
};

// The lines of one chunk, in output order, and the batches they read.
struct line_plan {
    std::vector<fit::ring_batch> batches;
    std::vector<planned_line> lines;
    std::vector<line_column> columns; // y columns per line, line after line
    std::size_t y_columns = 1;
    void clear() {
        batches.clear();
        lines.clear();
        columns.clear();
    }
};

// Estimates the plan's batches and writes its lines at the front of `out` (grown as
// needed); returns their length. An empty field is empty between separators, and NaN in
// the fields format, as a NaN estimate is written there.
std::size_t row_lines(const line_plan& plan, const line_style& style, estimate_space& space,
                      std::vector<char>& out);

// The header of keyed lines: the key column's name, then what header_line writes.
std::string keyed_header_line(const line_style& style, std::string_view key_name,
                              std::span<const std::string_view> names);

// The key as a line starts with it (the key and what follows it, see the .cpp).
std::string key_field(const line_style& style, std::string_view key);

} // namespace cli
