// The progress line on a terminal: points read and the rate, redrawn in place once the run
// has taken a second, erased at the end.
#pragma once

#include <cstdint>

namespace cli {

// Shows progress from now on when `enabled` (standard error is a terminal and not -q).
void start_progress(bool enabled);

// The points read so far; draws at most a few times a second.
void show_progress(std::int64_t points);

// Erases the line if one is drawn. Safe from any thread.
void clear_progress();

} // namespace cli
