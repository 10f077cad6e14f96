// The end of a filter whose reader has gone.
#pragma once

namespace platform {

// True for the refusal of a write to a pipe whose reading end is closed.
bool is_closed_pipe(int error);

// Ends the process as a filter ends when its reader goes (on POSIX, by SIGPIPE), without a
// word: a pipeline such as `dydx data | head` is not an error.
[[noreturn]] void end_by_closed_pipe();

} // namespace platform
