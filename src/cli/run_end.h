// The end of a command-line run: the result file placed or removed, at most one line on
// standard error, the exit status. The outcome's end, interrupts, end requests and faults
// all claim the one end of the run first, so the first to come is the only one that acts.
#pragma once

#include "cli/run_outcome.h"
#include "platform/result_file.h"
#include "platform/signals.h"

namespace cli {

// From here on the end places `file` (how: replacing what has its name, or not) after a run
// that succeeded, and removes its temporary after any other end.
void keep_result_file(platform::result_file& file, platform::placing how);

// The one exit point of the run: the result placed (which can still fail) or removed, the
// outcome's line on standard error with its control bytes shown escaped, then the exit with
// its status, or the end a filter has when its reader has gone.
[[noreturn]] void end_command_line(run_outcome outcome);

// A console event (control-C, control-BREAK, the hang-up of window-CLOSE): the result file
// removed, death by the event's signal. Runs on the event thread.
[[noreturn]] void on_interrupt(platform::console_event event);

// Another signal whose default ends the process (SIGTERM, SIGALRM, ...): the result file
// removed, death by that signal.
[[noreturn]] void on_end_request(platform::end_request request);

// Has a processor fault's report remove the result file too.
void remove_result_file_on_fault();

} // namespace cli
