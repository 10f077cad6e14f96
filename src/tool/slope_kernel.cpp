// The moving-window slope, in its defining form: each window's sums from zero over its own
// entries, then the least-squares formula grouped as written below.
#include "tool/slope_kernel.h"

#include "tool/run_state.h"
#include "tool/slope_kernel_fast.h"

namespace tool {

std::int64_t first_centre() {
    return std::int64_t{run.half_width} + 1;
}
std::int64_t last_centre() {
    return std::int64_t{run.point_count} - run.half_width;
}

double window_slope(std::int64_t c) {
    double sum_x = 0, sum_y = 0, sum_xy = 0, sum_xx = 0;
    for (std::int64_t j = c - run.half_width; j <= c + run.half_width; ++j) {
        double x = run.x_table.at(j);
        double y = run.y_table.at(j);
        sum_x = sum_x + x;
        sum_y = sum_y + y;
        sum_xy = (x * y) + sum_xy;
        sum_xx = (x * x) + sum_xx;
    }
    // The squared sum is divided after the multiplication, never sum_x * (sum_x / n).
    double divisor = static_cast<double>(run.window_divisor);
    double denominator = sum_xx - ((sum_x * sum_x) / divisor);
    double numerator = sum_xy - ((sum_x * sum_y) / divisor);
    return numerator / denominator;
}

void compute_slopes_reference() {
    if (run.half_width < 0) return; // no window holds any entry
    for (std::int64_t c = first_centre(); c <= last_centre(); ++c)
        run.slope_table.at(c) = window_slope(c);
}

void compute_slopes() {
    compute_slopes_fast(widest_supported(), 0);
}

} // namespace tool
