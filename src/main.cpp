// dydx: estimates the first derivative dy/dx of a sampled curve. With no argument it holds
// its dialogue; any argument makes it a command-line filter.
#include "cli/command_line.h"
#include "tool/tool_start.h"

int main(int argc, char** argv) {
    if (argc > 1) cli::run_command_line(argc, argv);
    tool::start_tool();
}
