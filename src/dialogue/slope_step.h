// The run's slope step: the fit of every full window of the point tables into slope_table.
#pragma once

#include "dialogue/run_state.h"

#include <cstdint>

namespace dialogue {

// The centres of the full windows: first_centre to last_centre, none when first is past
// last. Worked out in 64 bits, so no window size overflows.
std::int64_t first_centre(const run_state& run);
std::int64_t last_centre(const run_state& run);

// Fits every full window and stores its slope in slope_table(c), one window after another
// with fit::window_slope on the tables, every entry's index tested as it is read: the
// definition of the slopes.
void compute_slopes_reference(run_state& run);

// Fits every full window and stores its slope in slope_table(c): the same bits as
// compute_slopes_reference, through fit::fit_slopes on the tables. Their index tests are made
// once, at both ends; where they would fail it runs compute_slopes_reference, which stores the
// earlier windows and fails at the same entry with report 161.
void compute_slopes(run_state& run);

} // namespace dialogue
