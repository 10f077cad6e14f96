// The estimates of a series in memory: today's slopes where the fit is today's, the plan of
// the edge rules, the NaN rules, exact polynomials reproduced, and the same bits for every
// thread count and every split of the centres into runs. Accuracy against exact rational
// least squares is tested end to end (tests/e2e/test_fit_accuracy.py).
#include "fit/estimate_series.h"
#include "fit/fit_request.h"
#include "fit/slope_fit.h"

#include "request_maker.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace fit_test {
namespace {

using fit::edge_rule;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct series {
    std::vector<double> x, y;
};

// Non-decreasing x with uneven steps (some 0: equal x), smooth y with noise.
series uneven(std::int64_t n, std::uint64_t seed, double origin = 0) {
    std::mt19937_64 bits(seed);
    std::uniform_real_distribution<double> step(0, 2), noise(-1, 1);
    series s;
    double x = origin;
    for (std::int64_t i = 0; i < n; ++i) {
        x += (bits() % 8 == 0) ? 0 : step(bits);
        s.x.push_back(x);
        s.y.push_back(std::sin(0.05 * static_cast<double>(i)) * 10 + noise(bits));
    }
    return s;
}

std::vector<std::uint64_t> bits_of(const std::vector<double>& v) {
    std::vector<std::uint64_t> b;
    for (double d : v)
        b.push_back(std::isnan(d) ? 0x7ff8000000000000 : std::bit_cast<std::uint64_t>(d));
    return b;
}

struct estimates {
    std::vector<double> value, error;
};

estimates whole(const fit::fit_request& request, const series& s, unsigned threads) {
    estimates e{std::vector<double>(s.x.size(), 1.0), std::vector<double>(s.x.size(), 1.0)};
    fit::estimate_series(request, s.x, s.y, e.value, e.error, threads);
    return e;
}

TEST(estimate_series, TodaysSlopesGiveTheBitsOfFitSlopes) {
    for (const std::int64_t n : {0, 1, 5, 11, 12, 1000, 30011})
        for (const std::int64_t h : {0, 1, 5, 50})
            for (const edge_rule edges : {edge_rule::none, edge_rule::interp}) {
                const series s = uneven(n, 7 + n + h, 1.7e9);
                std::vector<double> slopes(static_cast<std::size_t>(fit::full_windows(n, h)));
                fit::fit_slopes(s.x, s.y, h, slopes);
                std::vector<double> expected(s.x.size(), nan);
                for (std::size_t k = 0; k < slopes.size(); ++k) {
                    expected[k + h] = slopes[k];
                    if (edges == edge_rule::interp) {
                        if (k == 0) std::fill(expected.begin(), expected.begin() + h, slopes[k]);
                        if (k + 1 == slopes.size())
                            std::fill(expected.end() - h, expected.end(), slopes[k]);
                    }
                }
                const auto got = whole(make(1, 1, edges, h), s, 0);
                EXPECT_EQ(bits_of(got.value), bits_of(expected)) << n << " " << h;
            }
}

TEST(estimate_series, CentresFollowTheEdgeRules) {
    // x = 0, 1, ..., 9: half width 2, or span 4 (reach 2 each side).
    series s;
    for (int i = 0; i < 10; ++i) {
        s.x.push_back(i);
        s.y.push_back(i * i);
    }
    const struct {
        fit::fit_request request;
        std::int64_t first, last;
    } rows[] = {
        {make(2, 1, edge_rule::none, 2), 2, 8},
        {make(2, 1, edge_rule::interp, 2), 0, 10},
        {make(2, 1, edge_rule::shrink, 2), 0, 10},
        {make(2, 1, edge_rule::none, 5), 0, 0}, // wider than the data
        {make(2, 1, edge_rule::interp, 5), 0, 0},
        {make(2, 1, edge_rule::shrink, 5), 0, 10},
        {make(2, 1, edge_rule::none, 4), 4, 6},
        {make(2, 1, edge_rule::none, std::nullopt, 4.0), 2, 8},
        {make(2, 1, edge_rule::none, std::nullopt, 3.999), 2, 8},
        {make(2, 1, edge_rule::none, std::nullopt, 4.001), 3, 7},
        {make(2, 1, edge_rule::none, std::nullopt, 9.0), 0, 0}, // reach 4.5: none inside
        {make(2, 1, edge_rule::interp, std::nullopt, 9.0), 0, 0},
        {make(2, 1, edge_rule::shrink, std::nullopt, 9.0), 0, 10},
        {make(2, 1, edge_rule::none, std::nullopt, 8.0), 4, 6}, // reach 4: the middle
    };
    for (const auto& r : rows) {
        const auto got = fit::estimated_centres(r.request, s.x);
        EXPECT_EQ(got.first, r.first) << &r - rows;
        EXPECT_EQ(got.last, r.last) << &r - rows;
    }
}

TEST(estimate_series, PolynomialsOfTheOrderAreReproduced) {
    // y = 3 + 2x - x^2/2 + x^3/7 - x^4/40 on uneven x: a fit of order 4 returns it.
    const series s = uneven(300, 3, -100);
    series p{s.x, {}};
    for (double x : s.x) {
        const double u = x / 100;
        p.y.push_back(3 + 2 * u - u * u / 2 + u * u * u / 7 - u * u * u * u / 40);
    }
    for (const edge_rule edges : {edge_rule::none, edge_rule::interp, edge_rule::shrink})
        for (int d = 0; d <= 4; ++d) {
            const auto got = whole(make(4, d, edges, 12, std::nullopt, true), p, 0);
            for (std::size_t i = 0; i < s.x.size(); ++i) {
                if (std::isnan(got.value[i])) continue;
                const double u = s.x[i] / 100;
                const double exact[] = {
                    3 + 2 * u - u * u / 2 + u * u * u / 7 - u * u * u * u / 40,
                    (2 - u + 3 * u * u / 7 - u * u * u / 10) / 100,
                    (-1 + 6 * u / 7 - 3 * u * u / 10) / 1e4,
                    (6.0 / 7 - 6 * u / 10) / 1e6,
                    (-6.0 / 10) / 1e8,
                };
                EXPECT_NEAR(got.value[i], exact[d], 1e-7 * std::fabs(exact[0] / std::pow(100, d)))
                    << "d " << d << " i " << i;
                EXPECT_LE(std::fabs(got.error[i]), 1e-6 / std::pow(100, d));
            }
        }
}

TEST(estimate_series, WindowsWithoutAFitGiveNaN) {
    // x: 0 0 0 1 1 1 2 2 2 ...: windows of 3 points about the middle of a run hold one x.
    series s;
    for (int i = 0; i < 30; ++i) {
        s.x.push_back(i / 3);
        s.y.push_back(i);
    }
    const auto got = whole(make(1, 1, edge_rule::none, 1, std::nullopt, true), s, 1);
    for (std::size_t i = 1; i + 1 < s.x.size(); ++i) {
        EXPECT_EQ(std::isnan(got.value[i]), i % 3 == 1) << i;
        EXPECT_EQ(std::isnan(got.error[i]), i % 3 == 1) << i;
    }
    // Windows of 2 points: a line with no residual to measure.
    const series three{{0, 1, 2}, {5, 6, 8}};
    const auto pair = whole(make(1, 0, edge_rule::shrink, 1, std::nullopt, true), three, 1);
    EXPECT_EQ(pair.value[0], 5);
    EXPECT_TRUE(std::isnan(pair.error[0]));
    // Two distinct x in five points: a line but no parabola.
    const auto line = whole(make(1, 1, edge_rule::none, 2, std::nullopt, true), s, 1);
    const auto parabola = whole(make(2, 1, edge_rule::none, 2, std::nullopt, true), s, 1);
    EXPECT_FALSE(std::isnan(line.value[2]));
    EXPECT_FALSE(std::isnan(line.error[2]));
    EXPECT_TRUE(std::isnan(parabola.value[2]));
    // Outside the estimated centres: NaN, and the errors too.
    EXPECT_TRUE(std::isnan(line.value[0]) && std::isnan(line.error[1 - 1]));
    // Order 0 in one-point windows: the value itself, and no error.
    const auto single = whole(make(0, 0, edge_rule::none, 0, std::nullopt, true), s, 1);
    EXPECT_EQ(single.value[7], s.y[7]);
    EXPECT_TRUE(std::isnan(single.error[7]));
}

// Requests of every kind over one uneven series.
std::vector<fit::fit_request> assorted_requests() {
    std::vector<fit::fit_request> requests;
    for (const edge_rule edges : {edge_rule::none, edge_rule::interp, edge_rule::shrink})
        for (const int order : {0, 1, 2, 4, 10}) {
            requests.push_back(make(order, order / 2, edges, 9, std::nullopt, true));
            requests.push_back(make(order, order, edges, std::nullopt, 23.0, order % 2 == 0));
            requests.push_back(make(order, order == 0 ? 0 : 1, edges, 40));
        }
    // Weighted windows: kernels, sandwich errors and robust fits, alone and together.
    using fit::error_kind;
    using fit::kernel_kind;
    for (const edge_rule edges : {edge_rule::none, edge_rule::interp, edge_rule::shrink}) {
        const auto points = make(2, 1, edges, 12, std::nullopt, true);
        const auto span = make(3, 2, edges, std::nullopt, 30.0, true);
        requests.push_back(weighted(points, kernel_kind::tricube));
        requests.push_back(weighted(span, kernel_kind::epanechnikov, error_kind::hc3));
        requests.push_back(weighted(points, kernel_kind::uniform, error_kind::hc0));
        requests.push_back(weighted(points, kernel_kind::uniform, error_kind::classic, true));
        requests.push_back(weighted(span, kernel_kind::triangular, error_kind::classic, true));
        requests.push_back(weighted(make(1, 1, edges, 7), kernel_kind::uniform, error_kind::classic,
                                    true)); // today's slopes, robust
    }
    return requests;
}

TEST(estimate_series, SameBitsOnEveryThreadCountAndSplit) {
    const series s = uneven(2500, 11, 2460000);
    std::mt19937_64 bits(5);
    for (const fit::fit_request& request : assorted_requests()) {
        const estimates one = whole(request, s, 1);
        for (const unsigned threads : {2u, 3u, 0u}) {
            const estimates many = whole(request, s, threads);
            ASSERT_EQ(bits_of(many.value), bits_of(one.value)) << threads;
            ASSERT_EQ(bits_of(many.error), bits_of(one.error)) << threads;
        }
        estimates split{std::vector<double>(s.x.size(), 1.0), std::vector<double>(s.x.size(), 1.0)};
        for (std::int64_t first = 0; first < std::ssize(s.x);) {
            const std::int64_t last =
                std::min<std::int64_t>(std::ssize(s.x), first + 1 + bits() % 700);
            fit::estimate_centres(request, s.x, s.y, first, last, split.value, split.error,
                                  1 + bits() % 4);
            first = last;
        }
        ASSERT_EQ(bits_of(split.value), bits_of(one.value));
        ASSERT_EQ(bits_of(split.error), bits_of(one.error));
    }
}

TEST(estimate_series, EvenlySpacedWindowsGiveTheBitsOfUnevenOnes) {
    // Integer x: every interior window has the same abscissae, so its factorisation is reused;
    // a window computed alone (a run of one centre, no reuse) must give the same bits.
    series s;
    for (int i = 0; i < 400; ++i) {
        s.x.push_back(1.7e9 + i);
        s.y.push_back(101325 + std::sin(i * 0.1));
    }
    for (const int order : {2, 3})
        for (const int d : {0, 1, 2})
            for (const bool errors : {false, true}) { // without errors, sixteen windows at a time
                const auto request = make(order, d, edge_rule::shrink, 20, std::nullopt, errors);
                const estimates all = whole(request, s, 1);
                estimates alone{std::vector<double>(s.x.size(), 1.0),
                                std::vector<double>(s.x.size(), 1.0)};
                for (std::int64_t i = 0; i < std::ssize(s.x); ++i)
                    fit::estimate_centres(request, s.x, s.y, i, i + 1, alone.value, alone.error, 1);
                EXPECT_EQ(bits_of(alone.value), bits_of(all.value));
                EXPECT_EQ(bits_of(alone.error), bits_of(all.error));
            }
}

TEST(estimate_series, WindowsInLanesGiveTheBitsOfWindowsAlone) {
    // Uneven x with runs of equal x (windows with too few distinct x among windows with
    // enough), y with infinities and NaN: runs of consecutive windows go four at a time in
    // lanes, a run of one centre never does. Windows of 41 points go by the Chebyshev basis
    // (window_basis.h), in its own lanes, and where it does not take them by the QR.
    series s = uneven(600, 17, -3);
    for (std::size_t i = 200; i < 260; ++i)
        s.x[i] = s.x[200];
    s.y[400] = std::numeric_limits<double>::infinity();
    s.y[450] = nan;
    s.x[500] = -0.0;
    // The same abscissae times 1e-310: subnormal differences, whose scale has no finite
    // inverse, so the lanes divide.
    series tiny = s;
    for (double& x : tiny.x)
        x *= 1e-310;
    for (const series* data : {&s, &tiny})
        for (const int order : {0, 1, 3, 10})
            for (const std::int64_t h : {3, 12, 20}) {
                const auto request = make(order, order / 2, edge_rule::shrink, h);
                const estimates all = whole(request, *data, 1);
                estimates alone{std::vector<double>(data->x.size(), 1.0), {}};
                for (std::int64_t i = 0; i < std::ssize(data->x); ++i)
                    fit::estimate_centres(request, data->x, data->y, i, i + 1, alone.value, {}, 1);
                EXPECT_EQ(bits_of(alone.value), bits_of(all.value)) << order << " " << h;
            }
}

TEST(estimate_series, NoErrorsAreWrittenWhenNoneAreAsked) {
    const series s = uneven(50, 2);
    std::vector<double> value(50), error(50, 4.0);
    fit::estimate_series(make(2, 1, edge_rule::shrink, 3), s.x, s.y, value, error, 1);
    for (double e : error)
        EXPECT_EQ(e, 4.0);
    fit::estimate_series(make(2, 1, edge_rule::shrink, 3, std::nullopt, true), s.x, s.y, value, {},
                         1);
}

} // namespace
} // namespace fit_test
