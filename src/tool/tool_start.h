// The start of the process: what must be in place before the first prompt, then the run.
#pragma once

namespace tool {

// Sets the numeric environment, installs the processor-exception handlers, makes a write to a
// closed pipe a refused write, starts the console-event thread, then runs the tool. Never
// returns.
[[noreturn]] void start_tool();

} // namespace tool
