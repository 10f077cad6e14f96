// The lines of rows read one at a time (several y columns with missing values, -g keys,
// --max-gap pieces), as the row sequencer plans them: the batches a chunk's lines read, and
// for each line its key, its x and where each y column's estimate is, or that the column has
// none there.
#pragma once

#include "fit/series_ring.h"

#include <cstddef>
#include <cstdint>
#include <string>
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
    std::int64_t exact = 0; // x's exact count, in a plan with `exact`
};

// The lines of one chunk, in output order, and the batches they read.
struct line_plan {
    std::vector<fit::ring_batch> batches;
    std::vector<planned_line> lines;
    std::vector<line_column> columns; // y columns per line, line after line
    std::size_t y_columns = 1;
    bool exact = false; // x of time stamps, the lines' exact counts beside (common/time_x.h)
    void clear() {
        batches.clear();
        lines.clear();
        columns.clear();
    }
};

} // namespace cli
