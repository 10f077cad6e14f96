// The streaming run: chunks of the input read in turn, parsed on the worker threads, fitted
// and formatted there in blocks, and written in input order, with a fixed number of chunks in
// flight so that memory does not grow with the input.
#pragma once

#include "cli/common/tuning.h"
#include "cli/options.h"
#include "cli/run_outcome.h"
#include "cli/series_windows.h"
#include "cli/stream_ends.h"

#include <cstddef>

namespace cli {

// Bytes asked of one read, and so the usual size of a chunk (tuning.h).
inline constexpr std::size_t chunk_read_bytes = tuning::chunk_read_bytes;

// Runs the whole stream and returns how it ended: after the last line is written (with a
// note when there was none), or at the first failure, with the lines before it written.
// `threads` 1 runs everything on the calling thread. `windows` (-w auto's choices, or null)
// gives each series its own window in place of chosen.fit's.
run_outcome run_pipeline(const options& chosen, unsigned threads, const stream_ends& ends,
                         std::size_t read_bytes = chunk_read_bytes,
                         const series_windows* windows = nullptr);

} // namespace cli
