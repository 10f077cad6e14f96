// Ending the process, and holding a thread while another one ends it.
#pragma once

namespace platform {

// Ends the process at once with this exit status (the platform may keep only its low 8 bits).
[[noreturn]] void exit_process(int status);

// Holds the calling thread for good: for a thread that must not go on while another one
// ends the process.
[[noreturn]] void park_forever();

} // namespace platform
