// The defining slopes: least-squares values, the centres that are fitted, the entries left
// alone, and the index test that ends a run whose table would be overrun.
#include "dialogue/slope_step.h"

#include "dialogue/run_state.h"
#include "slope_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dialogue_test {
namespace {

class slope_kernel : public slope_fixture {};

TEST_F(slope_kernel, StraightLineHasItsSlopeAtEveryFittedCentre) {
    load({{1, 2}, {2, 4}, {3, 6}, {4, 8}}, 2);
    dialogue::compute_slopes(run);
    EXPECT_EQ(run.slope_table.at(1), 0); // centre 1 has no full window
    EXPECT_EQ(run.slope_table.at(2), 2);
    EXPECT_EQ(run.slope_table.at(3), 2);
    EXPECT_EQ(run.slope_table.at(4), 0);
}

TEST_F(slope_kernel, OddWindowIsTheLeastSquaresSlope) {
    // Window 3 is one entry each side, divisor 3: the slope of (0,0) (1,1) (2,4) is 2.
    load({{0, 0}, {1, 1}, {2, 4}}, 3);
    dialogue::compute_slopes(run);
    EXPECT_EQ(run.slope_table.at(2), 2);
}

TEST_F(slope_kernel, OnePointWindowsAreNaN) {
    for (int window : {-1, 0, 1}) {
        SetUp();
        load({{1, 2}, {3, 5}}, window);
        dialogue::compute_slopes(run);
        EXPECT_TRUE(std::isnan(run.slope_table.at(1))) << window;
        EXPECT_TRUE(std::isnan(run.slope_table.at(2))) << window;
    }
}

TEST_F(slope_kernel, EqualAbscissaeGiveNaN) {
    // Every difference from the centre's x is 0, so the slope is 0 over 0, whatever the
    // rounding of the values themselves (0.1 and 1.1 left residues in raw sums).
    struct row {
        double x;
        double y1, y2, y3;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const row rows[] = {
        {1.1, 1, 2, 4}, {0.1, 1, 2, 4}, {1, 0, 1, 1}, {1e300, -1e300, 0, 1e300}, {2, 1, inf, 3},
    };
    for (const row& r : rows) {
        load({{r.x, r.y1}, {r.x, r.y2}, {r.x, r.y3}}, 2);
        dialogue::compute_slopes(run);
        EXPECT_TRUE(std::isnan(run.slope_table.at(2))) << r.x;
    }
}

TEST_F(slope_kernel, LargeAbscissaeLoseNothing) {
    // Time stamps in seconds, a step of 1: about the centre the differences and sums are
    // small integers, so the slope comes out exact (raw sums gave Infinity and 9.77E-004).
    for (std::int32_t window : {2, 4, 10}) {
        SetUp();
        for (std::int64_t i = 1; i <= 30; ++i) {
            run.x_table.at(i) = 1700000000.0 + static_cast<double>(i);
            run.y_table.at(i) = 20 + 0.5 * static_cast<double>(i);
        }
        run.point_count = 30;
        set_window(window);
        dialogue::compute_slopes(run);
        for (std::int64_t c = dialogue::first_centre(run); c <= dialogue::last_centre(run); ++c)
            ASSERT_EQ(run.slope_table.at(c), 0.5) << window << " at " << c;
    }
}

TEST_F(slope_kernel, WindowsWithoutAFullSpanFitNothing) {
    struct row {
        std::int32_t window_points;
        std::int32_t point_count;
    };
    const row rows[] = {
        {-2, 5}, // negative half width: no window holds an entry
        {std::numeric_limits<std::int32_t>::min(), 5},
        {6, 6},              // needs 7 points
        {2147483647, 20000}, // half width 1073741823: no 32-bit overflow anywhere
        {4, 0},
    };
    for (const row& r : rows) {
        SetUp();
        for (std::int64_t i = 1; i <= dialogue::max_points; ++i)
            run.x_table.at(i) = run.y_table.at(i) = static_cast<double>(i);
        run.point_count = r.point_count;
        set_window(r.window_points);
        dialogue::compute_slopes(run);
        for (std::int64_t i = 1; i <= dialogue::max_points; ++i)
            ASSERT_EQ(run.slope_table.at(i), 0) << r.window_points << " at " << i;
    }
}

TEST_F(slope_kernel, FullTablesFitUpToTheLastEntry) {
    for (std::int64_t i = 1; i <= dialogue::max_points; ++i) {
        run.x_table.at(i) = static_cast<double>(i);
        run.y_table.at(i) = 3.0 * static_cast<double>(i);
    }
    run.point_count = dialogue::max_points;
    set_window(10);
    dialogue::compute_slopes(run);
    EXPECT_EQ(run.slope_table.at(5), 0);
    EXPECT_EQ(run.slope_table.at(6), 3);
    EXPECT_EQ(run.slope_table.at(dialogue::max_points - 5), 3);
    EXPECT_EQ(run.slope_table.at(dialogue::max_points - 4), 0);
}

using slope_kernel_death = slope_kernel;

TEST_F(slope_kernel_death, ReadPastTheTablesEndsTheRunWithReport161) {
    // A point count past the tables: the windows reach entry 20001, which the index test
    // refuses before it is read.
    run.point_count = dialogue::max_points + 1;
    set_window(2);
    EXPECT_EXIT(dialogue::compute_slopes(run), ::testing::ExitedWithCode(161),
                "array bounds exceeded");
}

} // namespace
} // namespace dialogue_test
