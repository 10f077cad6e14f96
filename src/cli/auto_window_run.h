// A run under -w auto or --span auto: the input read once to choose the window (a copy of
// it when it cannot be read twice), then again by the streaming run with that window.
#pragma once

#include "cli/options.h"
#include "cli/pipeline.h"
#include "cli/run_outcome.h"

#include <cstddef>

namespace cli {

// As run_pipeline, with the window chosen first and the closing note saying it (not with
// -q). Each series (y column, -g key, --max-gap piece) is fitted with its own window, the
// choices handed to the run's rings (series_windows.h).
run_outcome run_with_chosen_window(const options& chosen, unsigned threads, stream_ends ends,
                                   std::size_t read_bytes);

} // namespace cli
