// A series' present y, a stretch at a time from a cursor that only moves forward.
#include "present_y.h"

#include <cmath>

namespace dydx_python {

present_y::present_y(std::span<const double> x, std::span<const double> y,
                     std::span<const std::int64_t> positions, std::int64_t first,
                     std::int64_t count)
    : x_(x), y_(y), positions_(positions), first_(first), count_(count) {}

bool present_y::present(std::int64_t j) const {
    const std::int64_t p = row(j);
    return !std::isnan(x_[p]) && !std::isnan(y_[p]);
}

std::span<const double> present_y::read(std::int64_t lo, std::int64_t hi) {
    // Stops with place_ on present point lo itself, past any missing rows before it: with y 5,
    // NaN, 7, 8, read(1, 2) leaves place_ at 2.
    for (; place_ < count_ && (kept_ < lo || !present(place_)); ++place_)
        if (present(place_)) ++kept_;
    read_.clear();
    // Scans ahead without moving place_, so the next stretch may overlap this one; fewer values
    // come back when the series ends before hi.
    for (std::int64_t j = place_;
         j < count_ && kept_ + static_cast<std::int64_t>(read_.size()) <= hi; ++j)
        if (present(j)) read_.push_back(y_[row(j)]);
    return read_;
}

series_y series_y::from(std::int64_t first) const {
    // Offsets add up in base, while the copies share one source and so its forward-only cursor.
    if (source != nullptr) return {whole, source, base + first};
    return {whole.subspan(static_cast<std::size_t>(first)), nullptr, 0};
}

std::span<const double> series_y::points(std::int64_t lo, std::int64_t hi) const {
    if (source != nullptr) return source->read(base + lo, base + hi);
    // Both ends count: 2 .. 4 is 3 values.
    return whole.subspan(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo + 1));
}

} // namespace dydx_python
