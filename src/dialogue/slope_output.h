// The lines of the slope file.
#pragma once

#include "dialogue/run_state.h"

namespace dialogue {

// Writes one line per fitted window on the output connection: x_table(c) and
// slope_table(c), centres in ascending order.
void write_slopes(const run_state& run);

} // namespace dialogue
