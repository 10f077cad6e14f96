// Estimating a take's batches and writing their lines: the columns side by side, each
// column's standard error right after its estimate.
#include "cli/output/estimate_lines.h"

namespace cli {

// Works in two passes: each batch is estimated into its own run of n values in the scratch space,
// then the lines are formatted across those runs. The first batch alone supplies n, the abscissas
// and the errors flag, so the others must agree with it.
std::size_t estimate_lines(const std::vector<fit::ring_batch>& batches, const line_style& style,
                           estimate_space& space, std::vector<char>& out) {
    // Reset before the early return, so an empty take leaves no earlier count.
    space.unsettled = 0;
    if (batches.empty() || batches[0].centres.empty()) return 0;
    const auto n = static_cast<std::size_t>(batches[0].centres.size());
    const bool errors = batches[0].request.errors;
    const std::size_t columns = batches.size();
    space.values.resize(n * columns);
    space.errors.resize(errors ? n * columns : 0);
    for (std::size_t k = 0; k < columns; ++k) {
        std::span<double> value(space.values.data() + k * n, n);
        std::span<double> error;
        if (errors) error = {space.errors.data() + k * n, n};
        space.unsettled += fit::estimate_batch(batches[k], value, error, 1);
    }
    const std::size_t per_line = columns * (errors ? 2 : 1);
    const std::size_t line_bytes = max_line_bytes(per_line, style.x_time);
    // Sized for the longest lines beforehand, as format_line is given no end; out never shrinks,
    // so only the returned length marks the text.
    if (out.size() < n * line_bytes) out.resize(n * line_bytes);
    space.row.resize(per_line);
    char* at = out.data();
    const fit::ring_batch& first = batches[0];
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0, f = 0; k < columns; ++k) {
            // With n = 3, column 1 at centre 2 is values[5].
            space.row[f++] = space.values[k * n + i];
            if (errors) space.row[f++] = space.errors[k * n + i];
        }
        at = format_line(first.centre_x(first.centres.first + static_cast<std::int64_t>(i)),
                         space.row, style, at);
    }
    return static_cast<std::size_t>(at - out.data());
}

} // namespace cli
