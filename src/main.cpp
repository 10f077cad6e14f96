// dydx: estimates the first derivative dy/dx of a sampled curve. With no argument it holds
// its dialogue; any argument makes it a command-line filter, whose outcome ends the process
// here.
#include "cli/command_line.h"
#include "cli/run_end.h"
#include "dialogue/dialogue_start.h"

int main(int argc, char** argv) {
    if (argc > 1) cli::end_command_line(cli::run_command_line(argc, argv));
    dialogue::start_dialogue();
}
