// The defining loop on spans of points.
#include "fit/defining_fit.h"

#include "fit/slope_fit.h"

#include <cstddef>

namespace fit {

void defining_slopes(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                     std::span<double> slopes) {
    const auto entry = [](std::span<const double> values) {
        // The inner lambda holds its own copy of the span, so it stays usable after entry returns;
        // the points themselves are not copied.
        return [values](std::int64_t j) { return values[static_cast<std::size_t>(j)]; };
    };
    const std::int64_t windows = full_windows(static_cast<std::int64_t>(x.size()), half_width);
    // Slopes are stored from 0, not by centre: with half_width 2, slopes[0] is centre 2, fitted
    // over entries 0 to 4.
    for (std::int64_t i = 0; i < windows; ++i)
        slopes[static_cast<std::size_t>(i)] =
            window_slope(entry(x), entry(y), i + half_width, half_width);
}

} // namespace fit
