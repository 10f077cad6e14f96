// The command-line front end: dydx as a filter.
#pragma once

namespace cli {

// Runs dydx with these arguments (at least one besides the program's name). Never returns.
[[noreturn]] void run_command_line(int argc, char** argv);

} // namespace cli
