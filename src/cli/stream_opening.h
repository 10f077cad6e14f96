// The ends of the stream as the options name them: the input file or standard input, the
// result file, something written as it is, or standard output.
#pragma once

#include "cli/options.h"
#include "cli/pipeline.h"
#include "cli/run_outcome.h"
#include "platform/result_file.h"

#include <optional>

namespace cli {

// Opens the input and the output into `ends`, a result file into `file`; the outcome of the
// first refusal. A run whose output is its input (the same ordinary file) is refused with
// the status of an existing output, before anything is written.
std::optional<run_outcome> open_stream_ends(const options& chosen, stream_ends& ends,
                                            platform::result_file& file);

} // namespace cli
