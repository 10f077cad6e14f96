// The robust fit eight windows side by side (robust_lanes.h) against tukey_fit_basis window by
// window, bit for bit, on every vector set this processor runs: windows of every size the
// lanes' sorting network takes and past it, kernels with points of weight 0, orders 0 to 4,
// windows the basis hands back, an exact fit (scale 0) and values whose sums overflow (NaN
// residuals, which the sorting network leaves to mad_near), in one run so
// that each lane takes windows of other sizes after its last.
#include "fit/kernel_weights.h"
#include "fit/robust_fit_basis.h"
#include "fit/robust_lanes.h"
#include "fit/simd/instruction_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace fit_test {
namespace {

struct lane_case {
    std::vector<double> du, v, kernel;
    double dt = 0;
};

struct case_kind {
    const char* name;
    fit::kernel_kind kernel;
    int points;
    double outliers; // share of points moved by 50 noise deviations
    double size;     // of y
};

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<lane_case> mixed_windows(std::mt19937_64& bits) {
    const case_kind kinds[] = {
        {"uniform 21", fit::kernel_kind::uniform, 21, 0.1, 10},
        {"uniform 7", fit::kernel_kind::uniform, 7, 0.1, 10},
        {"uniform 16", fit::kernel_kind::uniform, 16, 0.2, 10},
        {"tricube 31", fit::kernel_kind::tricube, 31, 0.05, 10},
        {"epanechnikov 24", fit::kernel_kind::epanechnikov, 24, 0.1, 10},
        {"uniform 33", fit::kernel_kind::uniform, 33, 0.1, 10},
        {"tricube 101", fit::kernel_kind::tricube, 101, 0.1, 10},
        {"uniform 12, y near overflow", fit::kernel_kind::uniform, 12, 0.3, 1e306},
    };
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), share(0, 1);
    std::normal_distribution<double> noise(0, 0.1);
    std::vector<lane_case> out;
    for (int trial = 0; trial < 12; ++trial)
        for (const case_kind& k : kinds) {
            lane_case c;
            const int half = k.points / 2;
            for (int j = 0; j < k.points; ++j) {
                const double x = j + jitter(bits);
                c.du.push_back(x - half);
                double y = std::sin(0.1 * x) + noise(bits);
                if (share(bits) < k.outliers) y += 5;
                c.v.push_back(y * k.size);
            }
            double reach = 0;
            for (const double d : c.du)
                reach = std::max(reach, std::fabs(d));
            // Reach short of the ends for some: points of weight 0 at both.
            fit::kernel_weights(k.kernel, c.du, reach * (trial % 2 ? 1.01 : 0.8), c.kernel);
            c.dt = c.du[static_cast<std::size_t>(half) - static_cast<std::size_t>(trial % 3)];
            out.push_back(c);
        }
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> one(9, 1.0), du = {-4, -3, -2, -1, 0, 1, 2, 3, 4};
    out.push_back({du, {1, 2, 3, 4, 5, 6, 7, 8, 9}, one, 0});           // a line: scale 0
    out.push_back({du, {1, 2, nan, 4, 5, 6, 7, 8, 9}, one, 0});         // handed back
    out.push_back({{0, 0, 0, 0, 0, 0, 0, 0, 1}, du, one, 0});           // Gram matrix fails
    out.push_back({du, du, {0, 0, 0, 1, 1, 0, 0, 0, 0}, 0});            // too few points
    out.push_back({du, {1, -1, 1, -1, 1, -1, 1, -1, 1e300}, one, 0.5}); // a huge outlier
    const double top = std::numeric_limits<double>::max();
    out.push_back({du, {top, top, -top, top, top, -top, top, top, top}, one, 0}); // sums overflow
    return out;
}

TEST(RobustLanes, EachWindowHasTheBitsOfTheBasisAlone) {
    std::mt19937_64 bits(30);
    const std::vector<lane_case> windows = mixed_windows(bits);
    int compared = 0, handed_back = 0;
    for (const auto& [set, name] : fit::instruction_set_names) {
        if (!fit::is_supported(set)) continue;
        for (const int order : {0, 1, 2, 3, 4})
            for (const bool variance : {true, false}) {
                const int derivative = order % 3;
                SCOPED_TRACE(testing::Message()
                             << name << ", order " << order << (variance ? ", variance" : ""));
                std::vector<fit::robust_result> got(windows.size());
                std::vector<int> given(windows.size());
                fit::robust_lane_fit lanes(order, derivative, variance, set);
                lanes.run(
                    static_cast<std::int64_t>(windows.size()),
                    [&](std::int64_t k, fit::robust_window& w) {
                        const lane_case& c = windows[static_cast<std::size_t>(k)];
                        w = {c.du, c.v, c.kernel, c.dt};
                    },
                    [&](std::int64_t k, const fit::robust_result& r) {
                        got[static_cast<std::size_t>(k)] = r;
                        ++given[static_cast<std::size_t>(k)];
                    });
                for (std::size_t k = 0; k < windows.size(); ++k) {
                    SCOPED_TRACE(k);
                    ASSERT_EQ(given[k], 1);
                    const lane_case& c = windows[k];
                    fit::robust_basis_scratch ws;
                    fit::robust_outcome want;
                    double scale = 0;
                    const bool by_basis = fit::tukey_fit_basis(
                        c.du, c.v, c.kernel, order, derivative, c.dt, variance, ws, want, scale);
                    ASSERT_EQ(got[k].by_basis, by_basis);
                    if (!by_basis) {
                        ++handed_back;
                        continue;
                    }
                    ++compared;
                    EXPECT_TRUE(same_bits(got[k].out.acc, want.acc))
                        << got[k].out.acc << " " << want.acc;
                    EXPECT_TRUE(same_bits(got[k].out.variance, want.variance))
                        << got[k].out.variance << " " << want.variance;
                    EXPECT_EQ(got[k].out.settled, want.settled);
                    EXPECT_TRUE(same_bits(got[k].scale, scale));
                }
            }
    }
    EXPECT_GT(compared, 0);
    EXPECT_GT(handed_back, 0);
}

} // namespace
} // namespace fit_test
