// The window chosen from the data: the same choice on every thread count (sampled or not),
// for x far from zero as near it, a series too short to choose from, and a
// choice near the best window of a series whose truth is known. Its accuracy over many
// series is measured by bench/auto_window.py.
#include "fit/estimate_series.h"
#include "fit/window_choice.h"

#include "request_maker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace fit_test {
namespace {

using fit::edge_rule;
using fit::window_measure;

struct series {
    std::vector<double> x, y, truth;
};

// A sine with noise on x = origin + i / 4 (exact steps), or with uneven exponential steps.
series noisy_sine(std::int64_t n, std::uint64_t seed, double origin, bool uneven) {
    std::mt19937_64 bits(seed);
    std::normal_distribution<double> noise(0, 0.1);
    std::exponential_distribution<double> step(4.0);
    series s;
    double offset = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        offset += uneven ? step(bits) : 0.25;
        const double u = offset / (0.25 * static_cast<double>(n));
        s.x.push_back(origin + offset);
        s.y.push_back(std::sin(6 * u) + noise(bits));
        s.truth.push_back(6 * std::cos(6 * u) / (0.25 * static_cast<double>(n)));
    }
    return s;
}

double scale_of(const fit::window_choice& c) {
    return c.half_width ? static_cast<double>(2 * *c.half_width + 1) : *c.span;
}

TEST(WindowChoice, SameOnEveryThreadCountSampledOrNot) {
    fit::window_choice_tuning sampled;
    sampled.most_centres = 1024; // 16 runs of 64 centres
    const series s = noisy_sine(8000, 3, 1.7e9, true);
    for (const window_measure measure : {window_measure::points, window_measure::span})
        for (const auto& tuning : {fit::window_choice_tuning{}, sampled}) {
            const fit::fit_request request = make(2, 1, edge_rule::none, 1);
            const fit::window_choice one =
                fit::choose_window(request, measure, s.x, s.y, 1, tuning);
            for (unsigned threads : {2u, 3u, 8u, 0u}) {
                const fit::window_choice many =
                    fit::choose_window(request, measure, s.x, s.y, threads, tuning);
                EXPECT_EQ(one.half_width, many.half_width) << threads;
                EXPECT_EQ(one.span, many.span) << threads;
                EXPECT_EQ(one.steps, many.steps) << threads;
            }
        }
}

// x = 1.7e9 + i / 4 holds the same differences as i / 4: the same window, bit for bit.
TEST(WindowChoice, EpochSecondsChooseAsSmallX) {
    const series near = noisy_sine(4000, 5, 0, false);
    const series far = noisy_sine(4000, 5, 1.7e9, false);
    for (int order : {1, 2, 3}) {
        const fit::fit_request request = make(order, 1, edge_rule::none, 1);
        EXPECT_EQ(fit::choose_window(request, window_measure::points, near.x, near.y).half_width,
                  fit::choose_window(request, window_measure::points, far.x, far.y).half_width)
            << order;
    }
}

TEST(WindowChoice, ShortSeriesTakeTheWholeSeries) {
    const fit::fit_request request = make(2, 1, edge_rule::none, 1);
    std::vector<double> x, y;
    for (int i = 0; i < 19; ++i) { // fewer than 4 x (order + 3)
        x.push_back(i);
        y.push_back(i * i);
    }
    EXPECT_EQ(fit::choose_window(request, window_measure::points, x, y).half_width, 9);
    EXPECT_EQ(fit::choose_window(request, window_measure::span, x, y).span, 18.0);
}

// The root mean squared error of the first derivative at the chosen window, within 25% of the
// best fixed window's on a ladder, for plain, kernel-weighted and robust fits.
TEST(WindowChoice, NearTheBestWindowOfAKnownTruth) {
    const series s = noisy_sine(4000, 11, 1.7e9, true);
    const auto rmse = [&](const fit::fit_request& request) {
        std::vector<double> value(s.x.size()), error;
        fit::estimate_series(request, s.x, s.y, value, error);
        double sum = 0;
        std::int64_t count = 0;
        for (std::size_t i = 800; i < 3200; ++i) {
            if (std::isnan(value[i])) continue;
            sum += (value[i] - s.truth[i]) * (value[i] - s.truth[i]);
            ++count;
        }
        return std::sqrt(sum / static_cast<double>(count));
    };
    for (const auto& base : {make(2, 1, edge_rule::shrink, 1),
                             weighted(make(2, 1, edge_rule::shrink, 1), fit::kernel_kind::tricube),
                             weighted(make(3, 1, edge_rule::shrink, 1), fit::kernel_kind::uniform,
                                      fit::error_kind::classic, true)}) {
        double best = std::numeric_limits<double>::infinity();
        for (std::int64_t points : {16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768}) {
            fit::fit_request fixed = base;
            fixed.half_width = points / 2;
            best = std::min(best, rmse(fixed));
        }
        const fit::window_choice chosen =
            fit::choose_window(base, window_measure::points, s.x, s.y);
        EXPECT_LT(rmse(fit::with_window(base, chosen)), 1.25 * best) << scale_of(chosen);
    }
}

} // namespace
} // namespace fit_test
