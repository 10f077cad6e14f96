// The one end of a command-line run: the result file placed or removed, at most one
// diagnostic line on standard error, the exit status. Failures, interrupts and the normal
// end all come here, and the first to come is the only one that acts.
#pragma once

#include "platform/result_file.h"
#include "platform/signals.h"

#include <string>
#include <string_view>

namespace cli {

inline constexpr int usage_status = 2;

// The status of a refused open, from the kind of the platform's code: 29 no such file,
// 9 permission, 10 exists, 43 a bad name, 41 no memory, 30 any other.
int open_status(int error);

// The platform's text for its code of a refusal ("error N" where it has none).
std::string reason_text(int error);

// From here on a failed or interrupted end removes `file`'s temporary.
void keep_result_file(platform::result_file& file);

// "dydx: MESSAGE" on standard error, then the end with `status`.
[[noreturn]] void fail(int status, std::string_view message);

// "dydx: NAME: the platform's text for `error`", then the end with `status`.
[[noreturn]] void fail_on(int status, std::string_view name, int error);

// "dydx: " and the platform's text for a lack of memory, then the end with status 41.
[[noreturn]] void fail_out_of_memory();

// The reader of the output has gone (`dydx data | head`): the end a filter has then, without
// a word.
[[noreturn]] void end_by_closed_output();

// The normal end: the result file, if any, put in place (which can still fail with 10 or
// 38), then status 0.
[[noreturn]] void finish_run();

// A console event (control-C, control-BREAK, the hang-up of window-CLOSE): the result file
// removed, death by the event's signal. Runs on the event thread.
[[noreturn]] void on_interrupt(platform::console_event event);

} // namespace cli
