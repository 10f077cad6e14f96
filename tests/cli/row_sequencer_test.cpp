// The row sequencer: each line planned once its row is decided in every column and every row
// before it in its key, its columns pointing at the centres of their own rows, the estimates
// those of each series alone, and the rings it takes over planned as rows would have been.
#include "cli/row_sequencer.h"
#include "fit/estimate_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

fit::fit_request window(std::int64_t h, fit::edge_rule edges) {
    fit::fit_request r;
    r.half_width = h;
    r.edges = edges;
    return r;
}

struct row {
    std::string key;
    double x;
    std::vector<double> ys;
};

// (key, x, estimates (NaN where empty)) of every planned line, chunk after chunk.
struct planned {
    std::string key;
    double x;
    std::vector<double> values;
    bool operator==(const planned&) const = default;
};

void collect(cli::line_plan& plan, std::vector<planned>& out) {
    std::vector<std::vector<double>> values;
    for (std::size_t b = 0; b < plan.pieces.size(); ++b) {
        const fit::ring_batch batch = plan.batch(b);
        values.emplace_back(static_cast<std::size_t>(batch.centres.size()));
        fit::estimate_batch(batch, values.back(), {}, 1);
    }
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        planned line{plan.lines[i].key ? *plan.lines[i].key : "", plan.lines[i].x, {}};
        for (std::size_t k = 0; k < plan.y_columns; ++k) {
            const cli::line_column& c = plan.columns[i * plan.y_columns + k];
            if (c.batch < 0) {
                line.values.push_back(nan);
                continue;
            }
            const fit::ring_batch batch = plan.batch(static_cast<std::size_t>(c.batch));
            // The centre the column points at is the line's own row.
            EXPECT_EQ(batch.centre_x(batch.centres.first + c.offset), line.x);
            line.values.push_back(
                values[static_cast<std::size_t>(c.batch)][static_cast<std::size_t>(c.offset)]);
        }
        out.push_back(line);
    }
    plan.clear();
}

std::vector<planned> sequenced(const std::vector<row>& rows, const fit::fit_request& request,
                               std::size_t chunk) {
    cli::row_sequencer sequencer(request, rows.front().ys.size(), true, std::nullopt);
    cli::line_plan plan;
    plan.y_columns = rows.front().ys.size();
    std::vector<planned> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(sequencer.push(rows[i].key, rows[i].x, rows[i].ys, plan));
        if ((i + 1) % chunk == 0) {
            sequencer.end_chunk(plan);
            collect(plan, out);
        }
    }
    sequencer.finish(plan);
    sequencer.end_chunk(plan);
    collect(plan, out);
    return out;
}

bool same(const std::vector<planned>& a, const std::vector<planned>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].x != b[i].x) return false;
        for (std::size_t k = 0; k < a[i].values.size(); ++k)
            if (!(a[i].values[k] == b[i].values[k] ||
                  (std::isnan(a[i].values[k]) && std::isnan(b[i].values[k]))))
                return false;
    }
    return true;
}

TEST(row_sequencer, LinesInTheOrderTheirRowsAreDecided) {
    // Column 2 of a's row at x 1 is decided by a's row at x 6, which plans a's rows at 1, 3
    // and 5; b's rows at 2, 4 and 7 wait for b's row at x 8; the end plans a's last row,
    // then b's.
    const std::vector<row> rows = {
        {"a", 1, {1, 1}}, {"b", 2, {1, 2}}, {"a", 3, {2, nan}}, {"b", 4, {4, nan}},
        {"a", 5, {3, 5}}, {"a", 6, {5, 6}}, {"b", 7, {9, 3}},   {"b", 8, {9, 4}},
    };
    const std::vector<planned> got = sequenced(rows, window(1, fit::edge_rule::interp), 100);
    std::vector<std::pair<std::string, double>> order;
    for (const planned& line : got)
        order.emplace_back(line.key, line.x);
    const std::vector<std::pair<std::string, double>> want = {
        {"a", 1}, {"a", 3}, {"a", 5}, {"b", 2}, {"b", 4}, {"b", 7}, {"a", 6}, {"b", 8}};
    EXPECT_EQ(order, want);
    // Each column of each key is the series of its own values alone.
    for (const std::string key : {"a", "b"})
        for (std::size_t k = 0; k < 2; ++k) {
            std::vector<double> x, y;
            for (const row& r : rows)
                if (r.key == key && !std::isnan(r.ys[k])) {
                    x.push_back(r.x);
                    y.push_back(r.ys[k]);
                }
            std::vector<double> value(x.size()), error(x.size());
            fit::estimate_series(window(1, fit::edge_rule::interp), x, y, value, error, 1);
            for (std::size_t i = 0; i < x.size(); ++i) {
                auto line = std::find_if(got.begin(), got.end(), [&](const planned& p) {
                    return p.key == key && p.x == x[i];
                });
                ASSERT_NE(line, got.end());
                EXPECT_EQ(line->values[k], value[i]) << key << " " << k << " " << i;
            }
        }
    // Any chunking plans the same lines.
    for (std::size_t chunk : {1, 2, 3, 5})
        EXPECT_TRUE(same(sequenced(rows, window(1, fit::edge_rule::interp), chunk), got));
}

TEST(row_sequencer, AdoptedRingsGoOnAsRows) {
    std::vector<row> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({"",
                        static_cast<double>(i),
                        {std::sin(i / 3.0), i % 9 == 4 && i > 20 ? nan : std::cos(i / 5.0)}});
    for (const fit::edge_rule edges :
         {fit::edge_rule::none, fit::edge_rule::interp, fit::edge_rule::shrink}) {
        const fit::fit_request request = window(3, edges);
        for (std::size_t shared = 0; shared <= 21; shared += 3) {
            // The first rows pushed into shared rings, some of their centres taken (and
            // planned as the pipeline's own lines: left out here), then handed over.
            std::vector<fit::series_ring> rings(2, fit::series_ring(request));
            std::vector<planned> got;
            for (std::size_t k = 0; k < 2; ++k) {
                std::vector<double> x, y;
                for (std::size_t i = 0; i < shared; ++i) {
                    x.push_back(rows[i].x);
                    y.push_back(rows[i].ys[k]);
                }
                rings[k].push(x, y);
                fit::ring_batch batch;
                const std::int64_t n = rings[k].take_exactly(batch, 2);
                std::vector<double> value(static_cast<std::size_t>(n));
                fit::estimate_batch(batch, value, {}, 1);
                for (std::int64_t i = 0; i < n; ++i)
                    if (k == 0)
                        got.push_back({"", batch.centre_x(batch.centres.first + i), {value[i]}});
                    else
                        got[got.size() - static_cast<std::size_t>(n - i)].values.push_back(
                            value[i]);
            }
            cli::row_sequencer sequencer(request, 2, false, std::nullopt);
            cli::line_plan plan;
            plan.y_columns = 2;
            sequencer.adopt(
                rings, shared ? std::optional<double>(rows[shared - 1].x) : std::nullopt, plan);
            for (std::size_t i = shared; i < rows.size(); ++i)
                sequencer.push({}, rows[i].x, rows[i].ys, plan);
            sequencer.finish(plan);
            sequencer.end_chunk(plan);
            collect(plan, got);
            std::vector<row> keyless = rows;
            EXPECT_TRUE(same(got, sequenced(keyless, request, 1000)))
                << "shared " << shared << " edges " << static_cast<int>(edges);
        }
    }
}

} // namespace
