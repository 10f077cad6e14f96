// The overlap between blocks: 2 * half_width points from before a chunk start its block, so
// the block's windows are exactly those that end in the chunk. The input's last block takes
// one point more, so that the last window, for the trailing lines, is in it even when the
// last chunk holds no point.
#include "cli/block_sequencer.h"

#include "fit/slope_fit.h"

#include <algorithm>

namespace cli {

namespace {

void keep_last(std::vector<double>& kept, const std::vector<double>& from, std::size_t count) {
    kept.assign(from.end() - static_cast<std::ptrdiff_t>(count), from.end());
}

} // namespace

block_sequencer::block_sequencer(std::int64_t half_width, bool edges)
    : half_width_(half_width), edges_(edges) {}

block_plan block_sequencer::next(std::span<const double> x, std::span<const double> y,
                                 chunk_end end, std::vector<double>& bx, std::vector<double>& by) {
    const auto overlap = static_cast<std::size_t>(2 * half_width_);
    const std::size_t wanted = end == chunk_end::last ? overlap + 1 : overlap;
    const std::size_t taken = std::min(tail_x_.size(), wanted);
    bx.assign(tail_x_.end() - static_cast<std::ptrdiff_t>(taken), tail_x_.end());
    by.assign(tail_y_.end() - static_cast<std::ptrdiff_t>(taken), tail_y_.end());
    bx.insert(bx.end(), x.begin(), x.end());
    by.insert(by.end(), y.begin(), y.end());

    block_plan plan;
    plan.skip = taken > overlap ? 1 : 0;
    const std::int64_t windows =
        fit::full_windows(static_cast<std::int64_t>(bx.size()), half_width_);
    plan.lead = edges_ && !lead_written_ && windows > plan.skip;
    lead_written_ = lead_written_ || plan.lead;
    plan.trail = edges_ && end == chunk_end::last && windows > 0;

    if (!x.empty()) {
        std::size_t kept = std::min(bx.size(), overlap + 1);
        keep_last(tail_x_, bx, kept);
        keep_last(tail_y_, by, kept);
    }
    return plan;
}

} // namespace cli
