// The moving-window slope, in its defining form: each window's sums from zero over its own
// entries, measured from the window's centre point, then the least-squares formula grouped as
// written below.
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
    // Coordinates from the centre point: the slope is the same line's, but the sums no longer
    // carry the abscissae's offset (a time stamp of 1.7e9 at a spacing of 1), which the raw
    // sums of x and x * x would cancel away in the denominator.
    const double a = run.x_table.at(c);
    const double b = run.y_table.at(c);
    double sum_x = 0, sum_y = 0, sum_xy = 0, sum_xx = 0;
    for (std::int64_t j = c - run.half_width; j <= c + run.half_width; ++j) {
        const double u = run.x_table.at(j) - a;
        const double v = run.y_table.at(j) - b;
        sum_x = sum_x + u;
        sum_y = sum_y + v;
        sum_xy = (u * v) + sum_xy;
        sum_xx = (u * u) + sum_xx;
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
