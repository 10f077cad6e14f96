// The y of a series' present points read a stretch at a time, so that a series with missing
// values holds one copy of its kept x and not of its kept y (bench/README.md, "Missing
// values").
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace dydx_python {

// The points of a series are the rows first .. first + count - 1 of x and y, or with
// `positions` the rows positions[first .. first + count - 1], in order; the present ones
// those where neither is NaN, numbered from 0 in that order.
class present_y {
  public:
    present_y(std::span<const double> x, std::span<const double> y,
              std::span<const std::int64_t> positions, std::int64_t first, std::int64_t count);
    // The y of present points lo .. hi (inclusive), valid until the next call. Each call's lo
    // is at least the last one's: the place of present point lo is found from there on.
    std::span<const double> read(std::int64_t lo, std::int64_t hi);

  private:
    std::int64_t row(std::int64_t j) const {
        return positions_.empty() ? first_ + j : positions_[first_ + j];
    }
    bool present(std::int64_t j) const;
    std::span<const double> x_, y_;
    std::span<const std::int64_t> positions_;
    std::int64_t first_, count_;
    std::int64_t kept_ = 0, place_ = 0; // present point kept_ is at place_ (or beyond)
    std::vector<double> read_;
};

// A series' y over its points from `base` on: where it stands (every point present), or
// read from `source` a stretch at a time (source's point base + k is this one's k).
struct series_y {
    std::span<const double> whole;
    present_y* source = nullptr;
    std::int64_t base = 0;
    series_y from(std::int64_t first) const;
    // y of points lo .. hi (inclusive) of this series.
    std::span<const double> points(std::int64_t lo, std::int64_t hi) const;
};

} // namespace dydx_python
