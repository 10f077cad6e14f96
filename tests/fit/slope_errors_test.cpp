// The slopes' classic errors in the slopes' lanes: every vector set, count of windows and
// thread count gives the bits of window_slope_error beside fit_slopes' own slopes; the
// general method's errors where a window goes by the QR (extreme scales) or its error is not
// finite; the window alone decides, wherever a series is cut; and the errors agree with the
// general method's solve on ordinary and near-exact data.
#include "fit/centre_estimates.h"
#include "fit/defining_fit.h"
#include "fit/defining_slope_error.h"
#include "fit/estimate_series.h"
#include "fit/finite_slopes.h"
#include "fit/simd/slope_error_lanes.h"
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

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct points {
    std::vector<double> x, y;
};

// Epoch seconds at uneven steps; y a line in x, with a wave and noise of at most `noise` where
// that is not 0.
points epoch(std::size_t n, double noise, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> step(0.5, 1.5), jitter(-1, 1);
    points p;
    double x = 1.7e9;
    for (std::size_t i = 0; i < n; ++i) {
        x += step(random);
        p.x.push_back(x);
        const double wave = noise > 0 ? 3 * std::sin(static_cast<double>(i) / 15) : 0;
        p.y.push_back(20 + 0.5 * (x - 1.7e9) + wave + noise * jitter(random));
    }
    return p;
}

std::vector<std::uint64_t> bits_of(const std::vector<double>& values) {
    std::vector<std::uint64_t> out;
    for (double v : values)
        out.push_back(std::isnan(v) ? 0x7ff8000000000000u : std::bit_cast<std::uint64_t>(v));
    return out;
}

std::size_t windows_of(const points& p, std::int64_t h) {
    return static_cast<std::size_t>(fit::full_windows(static_cast<std::int64_t>(p.x.size()), h));
}

struct fitted {
    std::vector<double> slope, error;
};

fitted defining(const points& p, std::int64_t h) {
    const auto entry = [](const std::vector<double>& v) {
        return [&v](std::int64_t j) { return v[static_cast<std::size_t>(j)]; };
    };
    fitted f;
    for (std::size_t i = 0; i < windows_of(p, h); ++i) {
        const fit::slope_and_error got =
            fit::window_slope_error(entry(p.x), entry(p.y), static_cast<std::int64_t>(i) + h, h);
        f.slope.push_back(got.slope);
        f.error.push_back(got.error);
    }
    return f;
}

fitted with_errors(const points& p, std::int64_t h, unsigned threads) {
    fitted f{std::vector<double>(windows_of(p, h)), std::vector<double>(windows_of(p, h))};
    fit::fit_finite_slopes_with_errors(p.x, p.y, h, f.slope, f.error, threads);
    return f;
}

// The general method's errors of the full windows (its QR or basis), never the lanes'.
std::vector<double> general_errors(const points& p, std::int64_t h) {
    fit::fit_request request;
    request.half_width = h;
    request.errors = true;
    std::vector<double> value(p.x.size()), error(p.x.size());
    const auto windows = static_cast<std::int64_t>(windows_of(p, h));
    fit::estimate_run_by_windows(request, {p.x, p.y, 0}, fit::plan_centres(request, p.x), h,
                                 h + windows, value.data() + h, error.data() + h, 1);
    return {error.begin() + h, error.begin() + h + windows};
}

TEST(slope_errors, EverySetCountAndThreadCountGivesTheDefiningBits) {
    struct row {
        std::size_t n;
        std::int64_t h;
        double noise;
    };
    // Fewer windows than lanes, a block and a remainder, a long run; a near-exact line.
    const row rows[] = {{3, 1, 0.1},     {40, 16, 0.1},    {47, 20, 1.0},  {300, 16, 1e-9},
                        {1200, 40, 0.1}, {3000, 500, 0.1}, {1100, 50, 0.0}};
    for (const row& r : rows) {
        const points p = epoch(r.n, r.noise, static_cast<unsigned>(r.n));
        const fitted expected = defining(p, r.h);
        std::vector<double> slopes(windows_of(p, r.h));
        fit::fit_slopes(p.x, p.y, r.h, slopes);
        EXPECT_EQ(bits_of(expected.slope), bits_of(slopes)) << r.n;
        for (const auto& [set, name] : fit::instruction_set_names) {
            if (!fit::is_supported(set)) continue;
            fitted got{std::vector<double>(slopes.size() + 1, -1.0),
                       std::vector<double>(slopes.size() + 1, -1.0)};
            fit::fit_windows_with_errors({p.x.data(), p.y.data(), got.slope.data(),
                                          got.error.data(),
                                          static_cast<std::int64_t>(slopes.size()), 2 * r.h + 1},
                                         set);
            // Nothing written past the last window.
            EXPECT_EQ(got.slope.back(), -1.0);
            EXPECT_EQ(got.error.back(), -1.0);
            got.slope.pop_back();
            got.error.pop_back();
            EXPECT_EQ(bits_of(got.slope), bits_of(expected.slope)) << name << " " << r.n;
            EXPECT_EQ(bits_of(got.error), bits_of(expected.error)) << name << " " << r.n;
        }
        for (const unsigned threads : {1u, 3u, 0u}) {
            const fitted got = with_errors(p, r.h, threads);
            EXPECT_EQ(bits_of(got.slope), bits_of(expected.slope)) << threads << " " << r.n;
            EXPECT_EQ(bits_of(got.error), bits_of(expected.error)) << threads << " " << r.n;
        }
    }
}

// The errors of the residual pass beside the general method's solve: within a few rounding
// errors where the fit is loose, and where it is near exact (noise a 1e-9 of the line's rise
// over a window), which sums of squares would cancel away (both about 1e-14 apart here).
TEST(slope_errors, AgreeWithTheGeneralMethod) {
    for (const double noise : {1.0, 1e-3, 1e-6, 1e-9})
        for (const std::int64_t h : {16, 100}) {
            const points p = epoch(1500, noise, 9);
            const fitted got = with_errors(p, h, 2);
            const std::vector<double> general = general_errors(p, h);
            for (std::size_t i = 0; i < general.size(); ++i)
                ASSERT_NEAR(got.error[i], general[i], 1e-12 * general[i])
                    << noise << " " << h << " " << i;
        }
}

// x (and y) so large or small that the slope's sums would leave the normal doubles, and y so
// large that the residuals' squares overflow: the general method's bits, and a finite error
// where the method has one.
TEST(slope_errors, ExtremeScalesTakeTheGeneralMethodsErrors) {
    struct row {
        double x_scale, y_scale;
        bool finite; // y of 1e300: the residuals' squares overflow in the general method too
    };
    for (const row& r : {row{1e200, 1, true}, row{1e-300, 1e-300, true}, row{1e-160, 1, true},
                         row{1e300, 1e300, false}}) {
        const double scale = r.x_scale;
        const bool finite = r.finite;
        points p = epoch(200, 1.0, 3);
        for (double& x : p.x)
            x = (x - 1.7e9) * scale;
        for (double& y : p.y)
            y = y * r.y_scale;
        const fitted got = with_errors(p, 20, 2);
        const std::vector<double> general = general_errors(p, 20);
        EXPECT_EQ(bits_of(got.error), bits_of(general)) << scale;
        for (double e : got.error)
            EXPECT_EQ(std::isfinite(e), finite) << scale;
    }
    points p = epoch(200, 1.0, 4);
    for (double& y : p.y)
        y = y * 1e170;
    const fitted got = with_errors(p, 20, 1);
    EXPECT_EQ(bits_of(got.error), bits_of(general_errors(p, 20)));
    EXPECT_EQ(bits_of(got.slope), bits_of(defining(p, 20).slope));
}

// A NaN among the points: its windows' slopes and errors NaN, every other window the
// defining bits.
TEST(slope_errors, ANaNSpoilsOnlyItsWindows) {
    points p = epoch(400, 0.1, 6);
    p.y[150] = nan;
    const fitted got = with_errors(p, 30, 3);
    const fitted expected = defining(p, 30);
    EXPECT_EQ(bits_of(got.slope), bits_of(expected.slope));
    EXPECT_EQ(bits_of(got.error), bits_of(expected.error));
    for (std::size_t i = 0; i < got.error.size(); ++i)
        EXPECT_EQ(std::isnan(got.error[i]), i + 30 >= 150 - 30 && i + 30 <= 150 + 30) << i;
}

// x of ordinary scale with two points too near zero for safe sums: only the windows that hold
// them take the general method, so any cut of the series gives the same bits.
TEST(slope_errors, TheWindowAloneDecidesWhereASeriesIsCut) {
    points p = epoch(600, 0.1, 5);
    for (double& x : p.x)
        x -= p.x[300];
    p.x.insert(p.x.begin() + 300, {1e-200, 3e-200});
    p.y.insert(p.y.begin() + 300, {0.5, 0.25});
    std::sort(p.x.begin(), p.x.end());
    const std::int64_t h = 20;
    const fitted whole = with_errors(p, h, 1);
    for (const std::size_t cut : {std::size_t{20}, std::size_t{285}, std::size_t{301}}) {
        const auto at = static_cast<std::ptrdiff_t>(cut);
        const points head{{p.x.begin(), p.x.begin() + at + 2 * h},
                          {p.y.begin(), p.y.begin() + at + 2 * h}};
        const points tail{{p.x.begin() + at, p.x.end()}, {p.y.begin() + at, p.y.end()}};
        fitted parts = with_errors(head, h, 1);
        const fitted rest = with_errors(tail, h, 3);
        parts.error.insert(parts.error.end(), rest.error.begin(), rest.error.end());
        parts.slope.insert(parts.slope.end(), rest.slope.begin(), rest.slope.end());
        EXPECT_EQ(bits_of(parts.error), bits_of(whole.error)) << cut;
        EXPECT_EQ(bits_of(parts.slope), bits_of(whole.slope)) << cut;
    }
}

} // namespace
} // namespace fit_test
