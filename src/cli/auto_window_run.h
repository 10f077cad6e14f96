// A run under -w auto or --span auto: the input read once to choose the window (a copy of
// it when it cannot be read twice), then again by the streaming run with that window.
#pragma once

#include "cli/options.h"
#include "cli/pipeline.h"
#include "cli/run_outcome.h"

#include <cstddef>

namespace cli {

// As run_pipeline, with the window chosen first and the closing note saying it (not with
// -q). The streaming run takes one request, so several series are fitted with one window:
// the series' own when there is one, else their mean (window_choice_pass.h).
run_outcome run_with_chosen_window(const options& chosen, unsigned threads, stream_ends ends,
                                   std::size_t read_bytes);

} // namespace cli
