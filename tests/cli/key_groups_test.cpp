// A chunk's -g points grouped by key on the parse worker, and the row sequencer taking them
// grouped: the same lines, in the same order and with the same estimates, as row by row.
#include "cli/input/key_groups.h"
#include "cli/row_sequencer.h"
#include "fit/series_ring.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct row {
    std::string key;
    double x, y;
    bool back = false; // its x goes back within its key: refused
};

struct chunk_text {
    std::string key_bytes;
    std::vector<std::size_t> key_ends;
    std::vector<double> x, y;
};

chunk_text text_of(const std::vector<row>& rows, std::size_t from, std::size_t end) {
    chunk_text c;
    for (std::size_t i = from; i < end; ++i) {
        c.key_bytes += rows[i].key;
        c.key_ends.push_back(c.key_bytes.size());
        c.x.push_back(rows[i].x);
        c.y.push_back(rows[i].y);
    }
    return c;
}

// Each planned line as its key, x and estimate's bits, chunk after chunk.
void collect(cli::line_plan& plan, std::vector<std::string>& out) {
    std::vector<std::vector<double>> values;
    for (std::size_t b = 0; b < plan.pieces.size(); ++b) {
        const fit::ring_batch batch = plan.batch(b);
        values.emplace_back(static_cast<std::size_t>(batch.centres.size()));
        fit::estimate_batch(batch, values.back(), {}, 1);
    }
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        const cli::line_column& c = plan.columns[i];
        const double v =
            values[static_cast<std::size_t>(c.batch)][static_cast<std::size_t>(c.offset)];
        out.push_back(*plan.lines[i].key + " " + std::to_string(plan.lines[i].x) + " " +
                      std::to_string(std::bit_cast<std::uint64_t>(v)));
    }
    plan.clear();
}

// The rows in chunks of `chunk` through one sequencer, each chunk grouped (then row by row
// where refused) or row by row.
std::vector<std::string> sequenced(const std::vector<row>& rows, const fit::fit_request& request,
                                   std::size_t chunk, bool grouped) {
    cli::row_sequencer sequencer(request, 1, true, std::nullopt);
    cli::line_plan plan;
    std::vector<std::string> out;
    for (std::size_t from = 0; from < rows.size(); from += chunk) {
        const std::size_t end = std::min(rows.size(), from + chunk);
        const chunk_text c = text_of(rows, from, end);
        cli::key_groups groups;
        cli::group_by_key(c.key_bytes, c.key_ends, groups, 1);
        if (!grouped ||
            !sequencer.push_grouped(groups, c.key_bytes, c.key_ends, c.x, c.y, plan, 1)) {
            for (std::size_t i = from; i < end; ++i)
                EXPECT_EQ(sequencer.push(rows[i].key, rows[i].x, {&rows[i].y, 1}, plan),
                          !rows[i].back);
        }
        sequencer.end_chunk(plan);
        collect(plan, out);
    }
    sequencer.finish(plan);
    sequencer.end_chunk(plan);
    collect(plan, out);
    return out;
}

TEST(key_groups, KeysInOrderOfFirstAppearanceTheirPointsInOrder) {
    const chunk_text c =
        text_of({{"b", 0, 0}, {"a", 0, 0}, {"b", 0, 0}, {"c", 0, 0}, {"a", 0, 0}}, 0, 5);
    cli::key_groups g;
    cli::group_by_key(c.key_bytes, c.key_ends, g, 1);
    EXPECT_EQ(g.first, (std::vector<std::uint32_t>{0, 1, 3}));
    EXPECT_EQ(g.starts, (std::vector<std::uint32_t>{0, 2, 4, 5}));
    EXPECT_EQ(g.order, (std::vector<std::uint32_t>{0, 2, 1, 4, 3}));
    // 3 keys of 5 points have fewer than 2 each: not grouped.
    cli::group_by_key(c.key_bytes, c.key_ends, g, 2);
    EXPECT_TRUE(g.empty());
}

TEST(key_groups, GroupedChunksPlanTheLinesOfRowByRow) {
    // Interleaved keys of uneven steps, a missing y, a key of one point, a key seen first
    // late (its first point waiting for a second across chunks) and equal x.
    std::vector<row> rows;
    for (int i = 0; i < 60; ++i) {
        const std::string key = i % 7 == 3 ? "c" : (i % 2 ? "a" : "b");
        rows.push_back({key, i * 0.5 + (key == "c" ? 0.25 : 0), std::sin(i * 0.7)});
        if (i == 20) rows.back().y = nan;
        if (i == 33) rows.push_back({"a", i * 0.5, 2});
        if (i == 41) rows.push_back({"lone", 3, 1});
        if (i == 45) rows.push_back({"late", 3, 1});
        if (i == 52) rows.push_back({"late", 4, 2});
    }
    for (const fit::edge_rule edges :
         {fit::edge_rule::none, fit::edge_rule::interp, fit::edge_rule::shrink})
        for (const bool span : {false, true}) {
            fit::fit_request request;
            if (span)
                request.span = 2.5;
            else
                request.half_width = 2;
            request.edges = edges;
            const std::vector<std::string> want = sequenced(rows, request, 1000, false);
            for (const std::size_t chunk : {1, 4, 9, 64})
                EXPECT_EQ(sequenced(rows, request, chunk, true), want)
                    << static_cast<int>(edges) << " " << span << " " << chunk;
        }
}

TEST(key_groups, AChunkWhereAKeyGoesBackGoesRowByRow) {
    // a's x at 0.5 goes back within the second chunk: grouped, nothing of it is taken, and
    // row by row it is refused alone.
    std::vector<row> rows;
    for (int i = 0; i < 24; ++i)
        rows.push_back({i % 2 ? "a" : "b", 1.0 + i, 1.0 * i * i});
    rows.insert(rows.begin() + 14, row{"a", 0.5, 3, true});
    fit::fit_request request;
    request.half_width = 1;
    EXPECT_EQ(sequenced(rows, request, 10, true), sequenced(rows, request, 10, false));
}

} // namespace
