// Fitting a block and writing its lines: each window's slope beside its centre's abscissa,
// and with the edges, the first (last) window's slope beside each point before (after) the
// first (last) centre.
#include "cli/output/block_lines.h"

#include "fit/slope_fit.h"

namespace cli {

std::size_t block_lines(std::span<const double> x, std::span<const double> y,
                        std::int64_t half_width, const block_plan& plan, const line_style& style,
                        std::vector<double>& slopes, std::vector<char>& out) {
    const std::int64_t windows = fit::full_windows(static_cast<std::int64_t>(x.size()), half_width);
    if (windows <= 0) return 0;
    const std::int64_t edge_lines = (plan.lead + plan.trail) * half_width;
    const std::int64_t lines = windows - plan.skip + edge_lines;
    if (lines <= 0) return 0;
    slopes.resize(static_cast<std::size_t>(windows));
    fit::fit_slopes(x, y, half_width, slopes, 1);
    if (out.size() < static_cast<std::size_t>(lines) * max_line_bytes(1))
        out.resize(static_cast<std::size_t>(lines) * max_line_bytes(1));

    char* at = out.data();
    if (plan.lead)
        for (std::int64_t i = 0; i < half_width; ++i)
            at = format_line(x[i], {&slopes[0], 1}, style, at);
    for (std::int64_t w = plan.skip; w < windows; ++w)
        at = format_line(x[w + half_width], {&slopes[w], 1}, style, at);
    if (plan.trail)
        for (auto i = static_cast<std::int64_t>(x.size()) - half_width;
             i < static_cast<std::int64_t>(x.size()); ++i)
            at = format_line(x[i], {&slopes[windows - 1], 1}, style, at);
    return static_cast<std::size_t>(at - out.data());
}

} // namespace cli
