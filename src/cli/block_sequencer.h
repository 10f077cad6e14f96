// Blocks of points for the fit: each chunk's points after the points of the chunks before
// that its windows need, so that no window is lost at a chunk's edge and none is fitted twice.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace cli {

enum class chunk_end {
    more,  // more points follow
    last,  // the input ends after these points
    fault, // a bad line ends the input after these points
};

// What the lines of a block are, beside its windows.
struct block_plan {
    std::int64_t skip = 0; // windows at the block's start that earlier blocks wrote
    bool lead = false;     // the first half_width points' lines come first
    bool trail = false;    // the last half_width points' lines come last
};

class block_sequencer {
  public:
    // `edges`: the first and last half_width points get lines too.
    block_sequencer(std::int64_t half_width, bool edges);

    // The block for the next chunk's points, chunks taken in input order, into `bx`, `by`.
    block_plan next(std::span<const double> x, std::span<const double> y, chunk_end end,
                    std::vector<double>& bx, std::vector<double>& by);

  private:
    std::int64_t half_width_;
    bool edges_;
    bool lead_written_ = false;
    std::vector<double> tail_x_, tail_y_; // the last 2 * half_width + 1 points so far (or all)
};

} // namespace cli
