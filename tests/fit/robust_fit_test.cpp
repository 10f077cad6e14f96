// The robust fit by the Chebyshev basis (robust_fit_basis.h) against the one by the weighted QR
// (robust_fit.h), window by window: both iterate to the same fixed point, so they agree far
// inside the end-to-end tolerance against statsmodels (1e-5 of the error); and the windows the
// basis hands back to the QR. statsmodels itself is the reference in
// tests/e2e/test_fit_weighted.py.
#include "fit/fit_request.h"
#include "fit/kernel_weights.h"
#include "fit/robust_fit.h"
#include "fit/robust_fit_basis.h"
#include "fit/weighted_rows.h"
#include "fit/window_poly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace fit_test {
namespace {

struct by_qr {
    double value = 0, error = 0;
    bool settled = false;
};

// tukey_fit on the rows of positive weight, as weighted_window.cpp gives them to it.
by_qr qr_fit(const std::vector<double>& du, const std::vector<double>& v,
             const std::vector<double>& kernel, int order, int derivative, double dt) {
    fit::weighted_rows rows;
    double largest = 0;
    for (std::size_t j = 0; j < du.size(); ++j) {
        if (!(kernel[j] > 0)) continue;
        rows.du.push_back(du[j]);
        rows.root.push_back(std::sqrt(kernel[j]));
        rows.b.push_back(std::sqrt(kernel[j]) * v[j]);
        largest = std::max(largest, std::fabs(du[j]));
    }
    rows.scale = fit::power_scale(largest);
    fit::window_poly poly;
    EXPECT_TRUE(poly.factor_rows(rows.du, rows.root, order, rows.scale));
    std::vector<double> q;
    double spread = 0, g[fit::max_order + 1];
    const double t = dt / rows.scale;
    poly.weights(derivative, t, q, spread);
    fit::derivative_row(derivative, t, poly.columns(), g);
    fit::robust_scratch ws;
    const fit::robust_outcome out = fit::tukey_fit(rows, poly, g, true, spread, ws);
    return {fit::unscale(out.acc, rows.scale, derivative),
            fit::unscale(std::sqrt(out.variance), rows.scale, derivative), out.settled};
}

struct window_case {
    const char* name;
    fit::kernel_kind kernel;
    int points, order, derivative;
    double origin;   // x of the first point: far from zero in some
    double outliers; // share of points moved by 50 noise deviations
};

TEST(RobustFitBasis, AgreesWithTheQrWindowByWindow) {
    const window_case cases[] = {
        {"uniform, order 1", fit::kernel_kind::uniform, 21, 1, 1, 0, 0.1},
        {"uniform, order 2, far x", fit::kernel_kind::uniform, 21, 2, 1, 1.7e9, 0.1},
        {"tricube, order 2", fit::kernel_kind::tricube, 31, 2, 2, 5, 0.05},
        {"epanechnikov, order 3, value", fit::kernel_kind::epanechnikov, 41, 3, 0, -300, 0.1},
        {"uniform, order 2, long", fit::kernel_kind::uniform, 1001, 2, 1, 1.7e9, 0.03},
    };
    std::mt19937_64 bits(30);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::normal_distribution<double> noise(0, 0.1);
    std::uniform_real_distribution<double> share(0, 1);
    int compared = 0;
    for (const window_case& c : cases)
        for (int trial = 0; trial < 20; ++trial) {
            SCOPED_TRACE(c.name);
            const int half = c.points / 2;
            std::vector<double> du, v;
            const double xa = c.origin + half;
            for (int j = 0; j < c.points; ++j) {
                const double x = c.origin + j + jitter(bits);
                du.push_back(x - xa);
                double y = std::sin(0.01 * x) * 10 + noise(bits);
                if (share(bits) < c.outliers) y += 5;
                v.push_back(y);
            }
            std::vector<double> kernel;
            double reach = 0;
            for (const double d : du)
                reach = std::max(reach, std::fabs(d));
            fit::kernel_weights(c.kernel, du, reach * 1.01, kernel);
            const double dt = du[half];
            fit::robust_basis_scratch ws;
            fit::robust_outcome out;
            double h = 0;
            ASSERT_TRUE(
                fit::tukey_fit_basis(du, v, kernel, c.order, c.derivative, dt, true, ws, out, h));
            const by_qr want = qr_fit(du, v, kernel, c.order, c.derivative, dt);
            if (!out.settled || !want.settled) continue;
            ++compared;
            const double value = fit::unscale(out.acc, h, c.derivative);
            const double error = fit::unscale(std::sqrt(out.variance), h, c.derivative);
            EXPECT_LE(std::fabs(value - want.value), 1e-6 * want.error)
                << value << " " << want.value;
            EXPECT_LE(std::fabs(error - want.error), 1e-6 * want.error)
                << error << " " << want.error;
        }
}

// Windows the basis does not take go by the QR, which decides them alone: too few points of
// positive weight, a y that is not finite, all x but one the same (the Gram matrix fails its
// bound), and a single abscissa.
TEST(RobustFitBasis, HandsBackWhatItDoesNotTake) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct hand_back {
        const char* name;
        std::vector<double> du, v, kernel;
    };
    const std::vector<double> one(7, 1.0);
    const hand_back cases[] = {
        {"points no more than columns",
         {-1, 0, 1, 2, 3, 4, 5},
         {1, 2, 3, 4, 5, 6, 7},
         {0, 0, 1, 1, 1, 0, 0}},
        {"a NaN y", {-3, -2, -1, 0, 1, 2, 3}, {1, 2, nan, 4, 5, 6, 7}, one},
        {"all x but one the same", {0, 0, 0, 0, 0, 0, 1}, {1, 2, 3, 4, 5, 6, 7}, one},
        {"one abscissa", {2, 2, 2, 2, 2, 2, 2}, {1, 2, 3, 4, 5, 6, 7}, one},
    };
    for (const hand_back& c : cases) {
        fit::robust_basis_scratch ws;
        fit::robust_outcome out;
        double h = 0;
        EXPECT_FALSE(fit::tukey_fit_basis(c.du, c.v, c.kernel, 2, 1, 0, true, ws, out, h))
            << c.name;
    }
}

} // namespace
} // namespace fit_test
