// The run driver: the one fixed sequence of a run.
#pragma once

namespace dialogue {

// Asks the three questions, loads the points, shows their count, computes and writes the
// slopes, and ends the run. Never returns.
[[noreturn]] void run_dialogue();

} // namespace dialogue
