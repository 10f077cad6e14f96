// The output lines of one take of the rings: every y column's batch estimated, then one line
// per centre, x and each column's estimate (and standard error).
#pragma once

#include "cli/output/line_format.h"
#include "fit/series_ring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cli {

// Scratch space of estimate_lines, reused from take to take.
struct estimate_space {
    std::vector<double> values, errors, row;
    std::int64_t unsettled = 0; // robust windows of the last take that did not settle
};

// The text of the lines of `batches` (one per y column, all of the same centres) at the front
// of `out`, which grows as needed; returns its length. The fit runs on the calling thread.
std::size_t estimate_lines(const std::vector<fit::ring_batch>& batches, const line_style& style,
                           estimate_space& space, std::vector<char>& out);

} // namespace cli
