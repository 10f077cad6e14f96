// Ending the process.
#pragma once

namespace platform {

// Ends the process at once with this exit status (the platform may keep only its low 8 bits).
[[noreturn]] void exit_process(int status);

// Ends the process as the platform's own default handling of console event `event`
// (0 control-C, 1 control-BREAK, 2 window-CLOSE) would, so that its parent sees an
// interrupted process and never a success.
[[noreturn]] void end_by_console_event(int event);

} // namespace platform
