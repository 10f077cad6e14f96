// A clean run state for each slope test, and the window set-up of the run driver.
#pragma once

#include "dialogue/run_state.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dialogue_test {

class slope_fixture : public ::testing::Test {
  protected:
    void SetUp() override { run = dialogue::run_state{}; }

    // The points (x_i, y_i), i = 1, 2, ..., and the window of `window_points` as the driver
    // works it out.
    void load(std::initializer_list<std::pair<double, double>> points, std::int32_t window_points) {
        std::int64_t i = 0;
        for (auto [x, y] : points) {
            ++i;
            run.x_table.at(i) = x;
            run.y_table.at(i) = y;
        }
        run.point_count = static_cast<std::int32_t>(i);
        set_window(window_points);
    }

    void set_window(std::int32_t window_points) {
        run.window_points = window_points;
        dialogue::derive_window(run);
    }

    dialogue::run_state run{};
};

} // namespace dialogue_test
