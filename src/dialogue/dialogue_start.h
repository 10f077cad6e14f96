// The start of the process: what must be in place before the first prompt, then the run.
#pragma once

namespace dialogue {

// The start both front ends make (textio::start_process), then the console-event thread,
// then the dialogue. Never returns.
[[noreturn]] void start_dialogue();

} // namespace dialogue
