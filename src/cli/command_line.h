// The command-line front end: dydx as a filter.
#pragma once

#include "cli/pipeline.h"
#include "cli/run_outcome.h"

#include <cstddef>

namespace cli {

// Runs dydx with these arguments (at least one besides the program's name), reading the input
// `read_bytes` at a time (tests choose small reads to put chunk edges anywhere), and returns
// how the run ended, for end_command_line (run_end.h). Only an interrupt, another signal
// that ends the process, or a processor fault ends the process before it returns.
run_outcome run_command_line(int argc, char** argv, std::size_t read_bytes = chunk_read_bytes);

} // namespace cli
