// The run state: the run's variables and point tables. The run driver holds the one instance
// of a run, zero when the run starts and alive for the whole run, and hands it to each step.
#pragma once

#include "textio/connection_table.h"

#include <array>
#include <cstdint>

namespace dialogue {

inline constexpr std::int32_t max_points = 20000;

// The array-bounds trap of a table index test: ends the run with report 161.
[[noreturn]] void bounds_trap();

// Tests a table index against 1 to max_points; an index outside raises the array-bounds
// trap before the access is made. Inline, since every table access of the run makes one.
inline void check_index(std::int64_t index) {
    if (index < 1 || index > max_points) [[unlikely]]
        bounds_trap();
}

// A table of max_points doubles indexed 1 to max_points, every access tested.
class point_table {
  public:
    double& at(std::int64_t index) {
        check_index(index);
        return entries_[index - 1];
    }
    double at(std::int64_t index) const {
        check_index(index);
        return entries_[index - 1];
    }
    // Entries first to last in one piece, after testing both ends (so every index between).
    const double* range(std::int64_t first, std::int64_t last) const {
        check_index(first);
        check_index(last);
        return entries_.data() + (first - 1);
    }
    double* range(std::int64_t first, std::int64_t last) {
        check_index(first);
        check_index(last);
        return entries_.data() + (first - 1);
    }

  private:
    std::array<double, max_points> entries_;
};

using name_field = std::array<char, textio::name_field_width>;

struct run_state {
    point_table x_table;     // abscissae, entry i from the i-th pair of the input file
    point_table y_table;     // ordinates
    point_table slope_table; // the slope of the window centred on each entry
    std::int32_t point_count;
    std::int32_t window_points;  // the window size typed at the first prompt
    std::int32_t half_width;     // window_points / 2, truncated toward zero
    std::int32_t window_divisor; // entries in a window: 2 * half_width + 1
    name_field input_name;       // blank-padded, as typed
    name_field output_name;
};

// Works out half_width and window_divisor from window_points.
void derive_window(run_state& run);

} // namespace dialogue
