// A clean run state for each slope test, and the window set-up of the run driver.
#pragma once

#include "tool/run_state.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tool_test {

class slope_fixture : public ::testing::Test {
  protected:
    void SetUp() override { tool::run = tool::run_state{}; }

    // The points (x_i, y_i), i = 1, 2, ..., and the window of `window_points` as the driver
    // works it out.
    static void load(std::initializer_list<std::pair<double, double>> points,
                     std::int32_t window_points) {
        std::int64_t i = 0;
        for (auto [x, y] : points) {
            ++i;
            tool::run.x_table.at(i) = x;
            tool::run.y_table.at(i) = y;
        }
        tool::run.point_count = static_cast<std::int32_t>(i);
        set_window(window_points);
    }

    static void set_window(std::int32_t window_points) {
        tool::run.window_points = window_points;
        tool::run.half_width = window_points / 2;
        tool::run.window_divisor = 2 * tool::run.half_width + 1;
    }
};

} // namespace tool_test
