// The command-line front end: dydx as a filter.
#pragma once

#include "cli/pipeline.h"

#include <cstddef>

namespace cli {

// Runs dydx with these arguments (at least one besides the program's name), reading the input
// `read_bytes` at a time (tests choose small reads to put chunk edges anywhere). Never returns.
[[noreturn]] void run_command_line(int argc, char** argv,
                                   std::size_t read_bytes = chunk_read_bytes);

} // namespace cli
