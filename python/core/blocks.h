// The fit in blocks of centres of about a fixed time each: Ctrl-C is looked at between them
// (a fraction of a second apart), and each block is long enough that the threads it starts
// cost little beside its work.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

namespace dydx_python {

// The point visits of runs of centres, as the blocks are sized by them: a window of points
// costs its points; a span the points within span / 2 of each centre (counted in one pass,
// so that clustered x, where one window may hold most points, gives short blocks).
class centre_costs {
  public:
    // A window of 2 * half_width + 1 points, or (half_width < 0) every point within
    // half_span of the centre; x non-decreasing.
    centre_costs(std::span<const double> x, std::int64_t half_width, double half_span);
    // The end of the run from `first` (called with increasing firsts) whose visits reach
    // `visits`: at least first + 1, at most the number of centres.
    std::int64_t end_of(std::int64_t first, double visits);

  private:
    std::span<const double> x_;
    std::int64_t half_width_;
    double half_span_;
    std::int64_t low_ = 0, high_ = 0; // the last counted centre's window
};

// The visits the next block is given: their time follows the blocks' own toward
// block_seconds, whatever the machine, the kernel and the threads.
class block_budget {
  public:
    explicit block_budget(unsigned threads);
    double visits() const { return visits_; }
    void took(std::chrono::steady_clock::duration time);

  private:
    double visits_;
};

// Whether it is time to look for Ctrl-C again: at most every block_seconds, so that many
// small series (one per key or gap) do not each take the GIL.
class interrupt_clock {
  public:
    bool due();

  private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// fit(first, last) over [0, count) in blocks sized by `costs` and the budget, asking
// `interrupted` whenever `clock` says it is due; false (the rest not fitted) when it said so.
template <class Fit, class Interrupted>
bool fit_in_blocks(std::int64_t count, centre_costs costs, unsigned threads, interrupt_clock& clock,
                   Fit&& fit, Interrupted&& interrupted) {
    block_budget budget(threads);
    for (std::int64_t first = 0; first < count;) {
        const std::int64_t last = costs.end_of(first, budget.visits());
        const auto start = std::chrono::steady_clock::now();
        fit(first, last);
        budget.took(std::chrono::steady_clock::now() - start);
        first = last;
        if (clock.due() && interrupted()) return false;
    }
    return true;
}

} // namespace dydx_python
