// A window per centre: the same windows and estimates on every thread count, each centre's
// estimate that of its own window's fit whatever the edges, a short series on the global
// window throughout, and on a narrow bump on a flat line narrower windows on the bump, wider
// ones away from it and a lower error than the one window's. Its accuracy over many series is
// measured by bench/auto_local.py.
#include "fit/estimate_series.h"
#include "fit/window_choice.h"
#include "fit/window_choice_local.h"

#include "request_maker.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace fit_test {
namespace {

using fit::edge_rule;

struct series {
    std::vector<double> x, y, truth;
};

// A Gaussian bump of width 0.01 of the range at its middle on a flat line, with noise 0.01,
// on x = 1.7e9 + u x 86400 (u in [0, 1], evenly spaced).
series bump_on_flat(std::int64_t n, std::uint64_t seed) {
    std::mt19937_64 bits(seed);
    std::normal_distribution<double> noise(0, 0.01);
    series s;
    for (std::int64_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(n - 1);
        const double t = (u - 0.5) / 0.01;
        s.x.push_back(1.7e9 + u * 86400);
        s.y.push_back(std::exp(-t * t) + noise(bits));
        s.truth.push_back(-2 * t / 0.01 * std::exp(-t * t) / 86400);
    }
    return s;
}

std::int64_t window_at(const fit::local_windows& w, std::size_t i) {
    return w.rung_widths[static_cast<std::size_t>(w.rung[i])];
}

TEST(LocalWindows, SameOnEveryThreadCount) {
    const series s = bump_on_flat(6000, 1);
    const fit::fit_request request = make(2, 1, edge_rule::shrink, 1, std::nullopt, true);
    const fit::local_windows one = fit::choose_local_windows(request, s.x, s.y, 1);
    std::vector<double> value(s.x.size()), error(s.x.size());
    fit::estimate_local(request, s.x, s.y, one, value, error, 1);
    for (unsigned threads : {3u, 8u, 0u}) {
        const fit::local_windows many = fit::choose_local_windows(request, s.x, s.y, threads);
        EXPECT_EQ(one.rung_widths, many.rung_widths) << threads;
        EXPECT_EQ(one.rung, many.rung) << threads;
        std::vector<double> v(s.x.size()), e(s.x.size());
        fit::estimate_local(request, s.x, s.y, many, v, e, threads);
        for (std::size_t i = 0; i < s.x.size(); ++i) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value[i]), std::bit_cast<std::uint64_t>(v[i]))
                << threads << " " << i;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(error[i]), std::bit_cast<std::uint64_t>(e[i]))
                << threads << " " << i;
        }
    }
}

// Each centre's value and error are bit for bit the fit of the whole series at its own
// window, for every edge rule: runs of one rung cut the series but change no estimate.
TEST(LocalWindows, EachCentreAsItsOwnWindowsFit) {
    const series s = bump_on_flat(3000, 2);
    for (const edge_rule edges : {edge_rule::none, edge_rule::interp, edge_rule::shrink}) {
        const fit::fit_request request = make(3, 1, edges, 1, std::nullopt, true);
        const fit::local_windows windows = fit::choose_local_windows(request, s.x, s.y);
        std::vector<double> value(s.x.size()), error(s.x.size());
        fit::estimate_local(request, s.x, s.y, windows, value, error);
        int rungs_used = 0;
        for (std::size_t r = 0; r < windows.rung_widths.size(); ++r) {
            fit::fit_request fixed = request;
            fixed.half_width = windows.rung_widths[r];
            std::vector<double> v(s.x.size()), e(s.x.size());
            fit::estimate_series(fixed, s.x, s.y, v, e);
            bool used = false;
            for (std::size_t i = 0; i < s.x.size(); ++i) {
                if (static_cast<std::size_t>(windows.rung[i]) != r) continue;
                used = true;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(value[i]),
                          std::bit_cast<std::uint64_t>(v[i]))
                    << fit::name_of(edges) << " " << i;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(error[i]),
                          std::bit_cast<std::uint64_t>(e[i]))
                    << fit::name_of(edges) << " " << i;
            }
            rungs_used += used ? 1 : 0;
        }
        EXPECT_GE(rungs_used, 3) << fit::name_of(edges);
    }
}

TEST(LocalWindows, ShortSeriesTakeTheGlobalWindow) {
    const fit::fit_request request = make(2, 1, edge_rule::none, 1);
    std::vector<double> x, y;
    for (int i = 0; i < 19; ++i) { // fewer than 4 x (order + 3): the whole series
        x.push_back(i);
        y.push_back(i * i);
    }
    const fit::local_windows windows = fit::choose_local_windows(request, x, y);
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(window_at(windows, i), 9) << i;
}

// The bump wants narrow windows, the flat line wide ones: the local windows follow, and the
// derivative's root mean squared error over the middle 60% falls below the one window's by
// more than 10% (about 35% on this series; bench/auto_local.py has the figures of many).
TEST(LocalWindows, NarrowerOnABumpWiderOnTheFlat) {
    const series s = bump_on_flat(20000, 3);
    const fit::fit_request request = make(2, 1, edge_rule::shrink, 1);
    const fit::local_windows windows = fit::choose_local_windows(request, s.x, s.y);
    const std::int64_t global = *windows.global.half_width;
    EXPECT_LT(window_at(windows, 10000), global);
    EXPECT_GT(window_at(windows, 5000), global);
    EXPECT_GT(window_at(windows, 15000), global);
    const auto rmse = [&](const std::vector<double>& value) {
        double sum = 0;
        for (std::size_t i = 4000; i < 16000; ++i)
            sum += (value[i] - s.truth[i]) * (value[i] - s.truth[i]);
        return std::sqrt(sum / 12000);
    };
    std::vector<double> local(s.x.size()), one(s.x.size()), none;
    fit::estimate_local(request, s.x, s.y, windows, local, none);
    fit::estimate_series(fit::with_window(request, windows.global), s.x, s.y, one, none);
    EXPECT_LT(rmse(local), 0.9 * rmse(one));
}

} // namespace
} // namespace fit_test
