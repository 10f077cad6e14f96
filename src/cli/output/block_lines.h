// The output lines of one block: its windows fitted, then one line per written point.
#pragma once

#include "cli/block_sequencer.h"
#include "cli/output/line_format.h"

#include <cstdint>
#include <span>
#include <vector>

namespace cli {

// The text of the block's lines at the front of `out`, which grows as needed; returns its
// length. `slopes` is scratch space. The fit runs on the calling thread alone.
std::size_t block_lines(std::span<const double> x, std::span<const double> y,
                        std::int64_t half_width, const block_plan& plan, const line_style& style,
                        std::vector<double>& slopes, std::vector<char>& out);

} // namespace cli
