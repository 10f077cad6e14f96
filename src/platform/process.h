// Ending the process, and holding a thread while another one ends it.
#pragma once

namespace platform {

// Ends the process at once with this exit status (the platform keeps its low 8 bits).
[[noreturn]] void exit_process(int status);

// Restores the default disposition of the signal and raises it, so the process dies by it
// and its parent sees that signal (a shell shows 128 + its number).
[[noreturn]] void die_by_signal(int signal_number);

// Holds the calling thread for good: for a thread that must not go on while another one
// ends the process.
[[noreturn]] void park_forever();

} // namespace platform
