// The run's slope step on the run state's tables: the slope fit of src/fit, with the tables'
// index tests made before it.
#include "dialogue/slope_step.h"

#include "dialogue/run_state.h"
#include "fit/defining_fit.h"
#include "fit/slope_fit.h"

#include <cstddef>

namespace dialogue {

namespace {
bool inside_tables(std::int64_t index) {
    return index >= 1 && index <= max_points;
}
} // namespace

std::int64_t first_centre(const run_state& run) {
    return std::int64_t{run.half_width} + 1;
}
std::int64_t last_centre(const run_state& run) {
    return std::int64_t{run.point_count} - run.half_width;
}

void compute_slopes_reference(run_state& run) {
    if (run.half_width < 0) return; // no window holds any entry
    const auto x = [&run](std::int64_t j) { return run.x_table.at(j); };
    const auto y = [&run](std::int64_t j) { return run.y_table.at(j); };
    for (std::int64_t c = first_centre(run); c <= last_centre(run); ++c)
        run.slope_table.at(c) = fit::window_slope(x, y, c, run.half_width);
}

void compute_slopes(run_state& run) {
    if (run.half_width < 0) return; // no window holds any entry
    const std::int64_t first = first_centre(run);
    const std::int64_t last = last_centre(run);
    if (first > last) return;
    const std::int64_t half = run.half_width;
    if (!inside_tables(first - half) || !inside_tables(last + half)) {
        compute_slopes_reference(run);
        return;
    }
    const auto points = static_cast<std::size_t>(last - first + 1 + 2 * half);
    const auto windows = static_cast<std::size_t>(last - first + 1);
    fit::fit_slopes({run.x_table.range(first - half, last + half), points},
                    {run.y_table.range(first - half, last + half), points}, half,
                    {run.slope_table.range(first, last), windows});
}

} // namespace dialogue
