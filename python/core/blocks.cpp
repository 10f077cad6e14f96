// The sizes of the fit's blocks: their visits counted, their time followed.
#include "blocks.h"

#include <algorithm>

namespace dydx_python {

namespace {

// About 20 ms a block: Ctrl-C well within a fraction of a second, and a thread start per
// block (tens of microseconds) under 1% of its time (bench/README.md, "Python: threads and
// blocks").
constexpr double block_seconds = 0.02;
// The first block's visits per thread, some milliseconds at the kernels' speed; the blocks'
// own times take over from the second block on.
constexpr double first_visits_per_thread = 1 << 20;

} // namespace

centre_costs::centre_costs(std::span<const double> x, std::int64_t half_width, double half_span)
    : x_(x), half_width_(half_width), half_span_(half_span) {}

std::int64_t centre_costs::end_of(std::int64_t first, double visits) {
    const auto n = static_cast<std::int64_t>(x_.size());
    if (half_width_ >= 0) {
        const double per_centre = static_cast<double>(std::min(n, 2 * half_width_ + 1));
        const double centres = std::clamp(visits / per_centre, 1.0, static_cast<double>(n));
        return std::min(n, first + static_cast<std::int64_t>(centres));
    }
    double counted = 0;
    std::int64_t i = first;
    high_ = std::max(high_, first);
    while (i < n && (i == first || counted < visits)) {
        while (x_[low_] < x_[i] - half_span_)
            ++low_;
        while (high_ + 1 < n && x_[high_ + 1] <= x_[i] + half_span_)
            ++high_;
        counted += static_cast<double>(high_ - low_ + 1);
        ++i;
    }
    return i;
}

block_budget::block_budget(unsigned threads)
    : visits_(first_visits_per_thread * std::max(1U, threads)) {}

void block_budget::took(std::chrono::steady_clock::duration time) {
    const double seconds = std::chrono::duration<double>(time).count();
    // At most 4 times more or half as many as the last block, so that one block held up
    // (the machine busy elsewhere) does not make the next one tiny or huge.
    const double ratio = seconds > 0 ? block_seconds / seconds : 4.0;
    visits_ *= std::clamp(ratio, 0.5, 4.0);
    visits_ = std::max(visits_, 1.0);
}

bool interrupt_clock::due() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::duration<double>(block_seconds)) return false;
    last_ = now;
    return true;
}

} // namespace dydx_python
