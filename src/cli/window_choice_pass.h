// The first of two readings of the input under -w auto or --span auto: every series (each y
// column, -g key and --max-gap piece) gathered and its window chosen (fit/window_choice.h)
// as soon as it ends, so that only the series still open are held.
#pragma once

#include "cli/options.h"
#include "cli/series_windows.h"
#include "fit/window_choice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cli {

struct series_window {
    std::string label;   // the y column's label, then the key and the piece, if any
    std::int64_t points; // the points the choice saw
    fit::window_choice choice;
    // -w auto-local: the points of the narrowest and the widest window its centres take
    // (0: the one window).
    std::int64_t narrowest = 0, widest = 0;
};

struct window_pass {
    std::vector<series_window> series; // in the order they ended
    series_windows windows;            // the same choices, for the run's rings
    bool x_time = false;               // x holds time stamps: a span is in nanoseconds
};

// Reads `fd` to its end (or to the first line the run will refuse, which the second reading
// reports) and chooses each series' window for `chosen.fit` (on `threads`).
window_pass choose_series_windows(const options& chosen, int fd, unsigned threads,
                                  std::size_t read_bytes);

// The options the run is made with: the largest window chosen (under -w auto-local, the
// largest a centre takes) (what the run's budgets and
// notes take; each series is fitted with its own, window_pass::windows), `chosen` as it is
// without any series.
options with_chosen_window(options chosen, const window_pass& pass);

// The closing note: the window of each series (-w N or --span S, as the options would give
// it), the first few series by name.
std::string window_note(const options& fitted, const window_pass& pass);

} // namespace cli
