// Failure reports and the ends of a run. Every failure of the tool comes here: one numbered
// report on standard error, for a severe one the stack listing, the end-of-run pass over the
// connections, and the process end. Nothing here hands a failure back to a caller.
#pragma once

#include "platform/signals.h"
#include "textio/connection.h"
#include "textio/status_code.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace textio {

// The report for a failure of a request on `c`: the platform's text line first when
// `c.last_os_error` is set, then the report line; a severe code also ends the run. Returns
// only for class info or error.
void report_io_failure(status_code code, connection& c);

// Severe report `number` on `c`, with `os_error` (an errno value, 0 for none) kept in
// `c.last_os_error` first. Never returns.
[[noreturn]] void fail_io(std::uint16_t number, connection& c, int os_error = 0);

// The report for a condition that belongs to no connection: `text` fills "%s", `value` fills
// "%lx" and "%ld". Ends the run for a severe code.
void report_condition(status_code code, std::string_view text = {}, long value = 0);

// A fault the platform caught, with its faulting instruction: the platform's processor
// exception handler.
[[noreturn]] void on_processor_fault(const platform::exception_info& info);

// A processor exception raised by the tool itself (the array-bounds trap of a table index
// test), its listing starting at the caller.
[[noreturn]] void on_processor_exception(platform::exception_kind kind);

// A console event: report 200 with the event's name, the end-of-run pass, then death by the
// event's signal.
[[noreturn]] void on_console_event(platform::console_event event);

// The normal end: writes nothing, releases every connection, exit status 0.
[[noreturn]] void stop_run();

// What every ending lets go of, set by the owner of the connections (the connection table)
// as the process starts; until then there is nothing to let go. `release_all` is the
// end-of-run pass; `stop_writes`, for an ending on another thread than the tool's, lets a
// line write in progress finish and starts no other.
struct end_of_run_hooks {
    void (*stop_writes)();
    void (*release_all)();
};
void set_end_of_run_hooks(end_of_run_hooks hooks);

// The report line without its line end: prefix, number in parentheses and the filled text.
std::string compose_report_line(status_code code, std::int32_t unit, std::string_view file);
std::string compose_condition_line(status_code code, std::string_view text, long value);

// The line that carries the platform's own text for an errno value, without its line end.
std::string os_text_line(int os_error);

// The exit status of a severe report on this platform, whose exit status has 8 bits: the
// report number itself (every number of the catalogue is below 256).
int exit_status_of(status_code code);

} // namespace textio
