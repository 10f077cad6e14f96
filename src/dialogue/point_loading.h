// Loading the (x, y) pairs of the input file into the point tables.
#pragma once

#include "dialogue/run_state.h"

namespace dialogue {

// Reads pairs from the input connection until the end of the file or max_points pairs, and
// sets point_count. A first value read without its second stays in x_table and does not
// count.
void load_points(run_state& run);

} // namespace dialogue
