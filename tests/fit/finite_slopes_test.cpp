// The slopes kept finite at extreme scales: fit_slopes' bits for data of ordinary scales and
// for windows that hold a NaN or an infinity, on any number of threads; the window's QR
// (the general method's bits) where x's scale would push the sums out of the normal doubles.
#include "fit/finite_slopes.h"

#include "fit/estimate_series.h"
#include "fit/slope_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace fit_test {
namespace {

struct points {
    std::vector<double> x, y;
};

points uneven(std::size_t n, double scale, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> step(0.5, 1.5), noise(-1, 1);
    points p;
    double x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x += step(random);
        p.x.push_back(x * scale);
        p.y.push_back((x + std::sin(x) + noise(random)) * scale);
    }
    return p;
}

std::vector<std::uint64_t> bits_of(const std::vector<double>& values) {
    std::vector<std::uint64_t> out;
    for (double v : values)
        out.push_back(std::isnan(v) ? 0x7ff8000000000000u : std::bit_cast<std::uint64_t>(v));
    return out;
}

std::vector<double> finite_slopes(const points& p, std::int64_t h, unsigned threads) {
    std::vector<double> s(
        static_cast<std::size_t>(fit::full_windows(static_cast<std::int64_t>(p.x.size()), h)));
    fit::fit_finite_slopes(p.x, p.y, h, s, threads);
    return s;
}

TEST(finite_slopes, OrdinaryScalesAndNonFiniteWindowsKeepFitSlopesBits) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (const std::size_t n : {3, 50, 100000})
        for (const std::int64_t h : {1, 4, 300}) {
            points p = uneven(n, 1.0, static_cast<unsigned>(n + h));
            if (n > 40) {
                p.y[17] = nan;
                p.x[30] = INFINITY;
            }
            std::vector<double> expected(
                static_cast<std::size_t>(fit::full_windows(static_cast<std::int64_t>(n), h)));
            fit::fit_slopes(p.x, p.y, h, expected);
            for (const unsigned threads : {1u, 3u, 0u})
                EXPECT_EQ(bits_of(finite_slopes(p, h, threads)), bits_of(expected))
                    << n << " " << h << " " << threads;
        }
}

TEST(finite_slopes, ExtremeScalesTakeTheWindowsQr) {
    for (const double scale : {1e200, 1e-300, 1e-160, 1e300})
        for (const std::int64_t h : {1, 5}) {
            const points p = uneven(200, scale, 3);
            fit::fit_request request;
            request.half_width = h;
            request.edges = fit::edge_rule::shrink;
            std::vector<double> general(p.x.size());
            fit::estimate_series(request, p.x, p.y, general, {});
            const std::vector<double> expected(general.begin() + h, general.end() - h);
            for (const unsigned threads : {1u, 4u}) {
                const std::vector<double> got = finite_slopes(p, h, threads);
                EXPECT_EQ(bits_of(got), bits_of(expected)) << scale << " " << h;
                for (double s : got)
                    EXPECT_TRUE(std::isfinite(s)) << scale << " " << h;
            }
        }
}

// A series of ordinary x with a few points near zero too small for safe sums: only the windows
// that hold them take the QR, so that any cut of the series gives the same bits.
TEST(finite_slopes, TheWindowAloneDecidesWhereASeriesIsCut) {
    points p = uneven(400, 1.0, 5);
    for (double& x : p.x)
        x -= 200;
    const auto zero =
        static_cast<std::size_t>(std::lower_bound(p.x.begin(), p.x.end(), 0.0) - p.x.begin());
    p.x.insert(p.x.begin() + static_cast<std::ptrdiff_t>(zero), {1e-200, 3e-200});
    p.y.insert(p.y.begin() + static_cast<std::ptrdiff_t>(zero), {0.5, 0.25});
    for (const std::int64_t h : {1, 4}) {
        const std::vector<double> whole = finite_slopes(p, h, 1);
        for (const std::size_t cut : {std::size_t{20}, zero - 2, zero + 1, zero + 30}) {
            const points head{
                {p.x.begin(), p.x.begin() + static_cast<std::ptrdiff_t>(cut + 2 * h)},
                {p.y.begin(), p.y.begin() + static_cast<std::ptrdiff_t>(cut + 2 * h)}};
            const points tail{{p.x.begin() + static_cast<std::ptrdiff_t>(cut), p.x.end()},
                              {p.y.begin() + static_cast<std::ptrdiff_t>(cut), p.y.end()}};
            std::vector<double> parts = finite_slopes(head, h, 1);
            const std::vector<double> rest = finite_slopes(tail, h, 3);
            parts.insert(parts.end(), rest.begin(), rest.end());
            EXPECT_EQ(bits_of(parts), bits_of(whole)) << h << " " << cut;
        }
    }
}

} // namespace
} // namespace fit_test
