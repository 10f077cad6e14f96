// The lanes of every vector set give the portable path's bits, estimates and errors: eight
// windows two by two (portable, SSE2), four by four (AVX2) and eight at once (AVX-512), from
// the ordinary to windows without a fit.
#include "fit/kernel_weights.h"
#include "fit/simd/lane_basis.h"
#include "fit/simd/lane_poly.h"
#include "fit/simd/reused_weights.h"
#include "fit/window_basis.h"
#include "fit/window_poly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace fit_test {
namespace {

TEST(lane_poly, EveryVectorWidthGivesTheSameBits) {
    std::mt19937_64 draw(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        const std::int64_t n = 1 + static_cast<std::int64_t>(draw() % 40);
        const int order = static_cast<int>(draw() % 11);
        std::vector<double> x, y;
        double at = 1e6 * unit(draw);
        for (std::int64_t j = 0; j < n + fit::poly_lanes; ++j) {
            at += trial % 5 == 0 ? 0 : unit(draw); // some trials: every x equal, no fit
            x.push_back(at);
            y.push_back(trial % 7 == 0 && j == 3 ? std::numeric_limits<double>::infinity()
                                                 : std::sin(at) * 100);
        }
        std::vector<std::uint64_t> first; // the portable path's, which comes first
        for (const auto& [set, name] : fit::instruction_set_names) {
            if (!fit::is_supported(set)) continue;
            double value[fit::poly_lanes], error[fit::poly_lanes];
            fit::lane_scratch scratch;
            fit::estimate_lanes({x.data(), y.data(), n / 2, n, order, order / 2, value, error},
                                scratch, set);
            std::vector<std::uint64_t> bits;
            for (int k = 0; k < fit::poly_lanes; ++k)
                for (const double v : {value[k], error[k]})
                    bits.push_back(std::isnan(v) ? 0x7ff8000000000000
                                                 : std::bit_cast<std::uint64_t>(v));
            if (first.empty())
                first = bits;
            else
                EXPECT_EQ(bits, first) << "trial " << trial << ", " << name;
        }
    }
}

TEST(lane_basis, EveryVectorWidthGivesTheBitsOfTheWindowAlone) {
    // Long windows of every order: uneven x far from zero, some windows with every x equal
    // (no fit), some with a y infinite; each lane, estimate and standard error, against
    // window_basis on its own window (the estimate summed in ascending j), where the basis
    // takes it; the kernels in turn (their weights as kernel_weights gives them), windows of
    // points and a span's reach, windows short and long (a kernel's basis takes any length).
    std::mt19937_64 draw(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 120; ++trial) {
        const auto kernel = static_cast<fit::kernel_kind>(trial % 4);
        const bool weighted = kernel != fit::kernel_kind::uniform;
        const double span_reach = trial % 3 == 0 ? 0.2 : 0;
        const std::int64_t n = (weighted && trial % 2 ? 12 : fit::basis_points) +
                               static_cast<std::int64_t>(draw() % 60);
        const int order = static_cast<int>(draw() % 11), derivative = order / 2;
        std::vector<double> x, y;
        double at = 1.7e9 + 1e3 * unit(draw);
        for (std::int64_t j = 0; j < n + fit::poly_lanes; ++j) {
            at += trial % 9 == 0 ? 0 : 0.01 * (0.5 + unit(draw));
            x.push_back(at);
            y.push_back(trial % 7 == 0 && j == 40 ? std::numeric_limits<double>::infinity()
                                                  : std::sin(at - 1.7e9) * 100);
        }
        const std::int64_t centre = n / 3;
        std::vector<std::uint64_t> first;
        for (const auto& [set, name] : fit::instruction_set_names) {
            if (!fit::is_supported(set)) continue;
            double value[fit::poly_lanes], error[fit::poly_lanes];
            fit::basis_outcome outcome[fit::poly_lanes];
            fit::lane_scratch scratch;
            const fit::basis_windows windows{
                {x.data(), y.data(), centre, n, order, derivative, value, error},
                outcome,
                kernel,
                span_reach};
            fit::estimate_basis_lanes(windows, scratch, set);
            std::vector<std::uint64_t> bits;
            for (int k = 0; k < fit::poly_lanes; ++k) {
                std::vector<double> du, w;
                for (std::int64_t j = 0; j < n; ++j)
                    du.push_back(x[k + j] - x[k + centre]);
                std::vector<double> kernel_weight;
                double reach = span_reach;
                for (const double d : du)
                    reach = span_reach > 0 ? reach : std::max(reach, std::fabs(d));
                fit::kernel_weights(kernel, du, reach, kernel_weight);
                fit::window_basis basis;
                const fit::basis_outcome alone =
                    weighted ? basis.factor(du, order, kernel_weight) : basis.factor(du, order);
                ASSERT_EQ(outcome[k], alone) << "trial " << trial << ", " << name;
                if (alone != fit::basis_outcome::fitted) continue;
                double spread = 0, acc = 0;
                basis.weights(derivative, 0, w, spread);
                for (std::int64_t j = 0; j < n; ++j)
                    acc = acc + w[j] * (y[k + j] - y[k + centre]);
                const double expected = derivative == 0
                                            ? y[k + centre] + acc
                                            : fit::unscale(acc, basis.scale(), derivative);
                std::vector<double> v;
                for (std::int64_t j = 0; j < n; ++j)
                    v.push_back(y[k + j] - y[k + centre]);
                const double dof = static_cast<double>(basis.positive_points() - order - 1);
                const double expected_error =
                    dof <= 0 ? std::numeric_limits<double>::quiet_NaN()
                             : fit::unscale(std::sqrt(basis.residual_squares(v) / dof * spread),
                                            basis.scale(), derivative);
                for (const auto& [got, want] :
                     {std::pair{value[k], expected}, std::pair{error[k], expected_error}}) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
                        << "trial " << trial << ", lane " << k << ", " << name;
                    bits.push_back(std::bit_cast<std::uint64_t>(got));
                }
            }
            if (first.empty())
                first = bits;
            else
                EXPECT_EQ(bits, first) << "trial " << trial << ", " << name;
        }
    }
}

TEST(power_scale, TheLeastPowerOfTwoAtOrAboveTheLargestDistance) {
    const struct {
        double largest, scale;
    } rows[] = {
        {0, 1}, // every x at the centre
        {1, 1},
        {0.75, 1},
        {3, 4},
        {0x1.0000000000001p-3, 0x1p-2},
        {0x1p-1074, 0x1p-1074}, // subnormal: itself, a power of two
        {0x1.8p-1070, 0x1p-1069},
        {0x1.fffffffffffffp1023, 0x1p1023}, // capped: the next power is beyond the doubles
        {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
    };
    for (const auto& r : rows)
        EXPECT_EQ(fit::power_scale(r.largest), r.scale) << r.largest;
}

TEST(reused_weights, EveryVectorWidthGivesTheSameSumsAndFindsAnyOtherAbscissa) {
    constexpr std::int64_t n = 9, lanes = fit::reuse_lanes;
    std::vector<double> x, y, du, w;
    for (std::int64_t j = 0; j < n + lanes; ++j) {
        x.push_back(static_cast<double>(j));
        y.push_back(std::cos(static_cast<double>(j)) * 1e5);
    }
    for (std::int64_t j = 0; j < n; ++j) {
        du.push_back(static_cast<double>(j - n / 2));
        w.push_back(std::sin(static_cast<double>(j)));
    }
    // avx512 among them: the fit passes the widest set, which runs these sums four wide.
    constexpr auto& sets = fit::instruction_set_names;
    std::vector<double> sums[sets.size()];
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const auto set = sets[k].set;
        sums[k].assign(lanes, 0);
        if (!fit::is_supported(set)) continue;
        EXPECT_TRUE(fit::sum_reused(
            {x.data(), y.data(), n / 2, n, du.data(), w.data(), sums[k].data()}, set));
        // One abscissa off by its last bit in the last lane's window.
        std::vector<double> moved = x;
        moved[n + lanes - 2] = std::nextafter(moved[n + lanes - 2], 1e9);
        double unused[lanes];
        EXPECT_FALSE(
            fit::sum_reused({moved.data(), y.data(), n / 2, n, du.data(), w.data(), unused}, set));
    }
    ASSERT_EQ(sets[0].set, fit::instruction_set::portable);
    for (std::size_t k = 1; k < sets.size(); ++k) {
        if (fit::is_supported(sets[k].set)) {
            EXPECT_EQ(sums[0], sums[k]) << sets[k].name;
        }
    }
}

} // namespace
} // namespace fit_test
