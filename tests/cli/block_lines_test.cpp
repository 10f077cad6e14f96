// Blocks over chunk edges: however the points are cut into chunks, the lines of the blocks
// together are the lines of all the points fitted at once, with and without the edges.
#include "cli/block_sequencer.h"
#include "cli/output/block_lines.h"

#include "fit/slope_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

std::string lines_of(const std::vector<double>& x, const std::vector<double>& y,
                     std::int64_t half_width, const cli::block_plan& plan) {
    std::vector<double> slopes;
    std::vector<char> out;
    std::size_t size =
        cli::block_lines(x, y, half_width, plan, {cli::output_format::csv, false}, slopes, out);
    return {out.data(), size};
}

// All points in one block: what every cutting must give.
std::string whole(const std::vector<double>& x, const std::vector<double>& y,
                  std::int64_t half_width, bool edges) {
    bool any = fit::full_windows(static_cast<std::int64_t>(x.size()), half_width) > 0;
    return lines_of(x, y, half_width, {0, edges && any, edges && any});
}

std::string in_chunks(const std::vector<double>& x, const std::vector<double>& y,
                      std::int64_t half_width, bool edges, const std::vector<std::size_t>& cuts,
                      cli::chunk_end end = cli::chunk_end::last) {
    cli::block_sequencer sequencer(half_width, edges);
    std::vector<double> bx, by;
    std::string text;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        std::size_t to = i < cuts.size() ? cuts[i] : x.size();
        cli::chunk_end this_end = i < cuts.size() ? cli::chunk_end::more : end;
        std::span<const double> cx(x.data() + from, to - from), cy(y.data() + from, to - from);
        cli::block_plan plan = sequencer.next(cx, cy, this_end, bx, by);
        text += lines_of(bx, by, half_width, plan);
        from = to;
    }
    return text;
}

TEST(BlockLines, AnyCuttingGivesTheLinesOfOneBlock) {
    std::mt19937 random(7);
    for (std::size_t points : {0, 1, 2, 3, 5, 9, 40}) {
        std::vector<double> x(points), y(points);
        for (std::size_t i = 0; i < points; ++i) {
            x[i] = 1.7e9 + 0.01 * static_cast<double>(i);
            y[i] = std::sin(static_cast<double>(i)) + static_cast<double>(random() % 100);
        }
        for (std::int64_t half_width : {1, 2, 7}) {
            for (bool edges : {false, true}) {
                const std::string expected = whole(x, y, half_width, edges);
                for (int trial = 0; trial < 30; ++trial) {
                    // Cuts anywhere, empty chunks and chunks narrower than a window among them.
                    std::vector<std::size_t> cuts;
                    for (std::size_t at = 0; at <= points; at += random() % 4)
                        cuts.push_back(at);
                    EXPECT_EQ(in_chunks(x, y, half_width, edges, cuts), expected)
                        << points << " points, half width " << half_width << ", edges " << edges;
                }
            }
        }
    }
}

TEST(BlockLines, AFaultEndsTheLinesWithoutTheTrailingEdge) {
    std::vector<double> x{1, 2, 3, 4, 5, 6}, y{1, 4, 9, 16, 25, 36};
    std::string full = whole(x, y, 1, true);
    std::string cut = in_chunks(x, y, 1, true, {2, 4}, cli::chunk_end::fault);
    // The trailing edge is the last line of the whole; the rest is the same.
    EXPECT_EQ(cut + full.substr(full.rfind('\n', full.size() - 2) + 1), full);
}

} // namespace
