// Asynchronous events from the platform: console interrupts, taken on a thread of their
// own, and processor exceptions (faults), taken by signal handlers on an alternate stack.
#pragma once

#include <cstdint>

namespace platform {

// The console's interrupt events: control-C, control-BREAK, window-CLOSE (the console window
// closed, or on POSIX systems the terminal hanging up). On POSIX systems SIGINT, SIGQUIT and
// SIGHUP carry them.
enum class console_event { control_c, control_break, window_close };
using console_event_handler = void (*)(console_event event);

// Holds the console events back from the calling thread, and so from every thread started from
// it later: an event that comes before its thread runs waits for it. The first step of the
// process. An event that was ignored when the process started (as under nohup) is left
// ignored.
void block_console_signals();

// A request from outside, other than a console event, that ends the process by default: on
// POSIX systems a signal whose default action ends it (SIGTERM, SIGALRM, SIGUSR1, SIGXCPU,
// the real-time signals, ...). Windows has none that a process can take. `number` is the
// platform's own for it.
struct end_request {
    int number;
};
using end_request_handler = void (*)(end_request request);

// Has `handler` called for each console event on a thread of its own, outside any signal
// handler (holding the events back first if block_console_signals has not), and with
// `on_request`, that one for each end request too, which then no longer ends the process by
// itself. Requests and events ignored when the process started stay ignored. Call before any
// other thread exists.
void start_console_event_thread(console_event_handler handler,
                                end_request_handler on_request = nullptr);

// Ends the process as the request's own default would have, so that its parent sees it.
[[noreturn]] void end_by_request(end_request request);

// Makes a write to a pipe whose reader has gone, and a write beyond a file size limit, fail
// like any refused write, instead of killing the process without a word.
void ignore_write_signals();

// True when the terminal on stream `fd` has hung up and its hang-up is the window-CLOSE event:
// the terminal is gone, or its hang-up signal is pending or has been taken, and that signal
// was not ignored at the start. A read that fails as the terminal goes is then that event,
// whichever of the two the platform happened to deliver first.
bool terminal_hung_up(int fd);

// Ends the process as the platform's own default handling of the event would, so that its
// parent sees an interrupted process and never a success.
[[noreturn]] void end_by_console_event(console_event event);

// The processor exceptions a platform raises: the faults its signals or exception codes tell
// apart, and the array-bounds trap of a table index test.
enum class exception_kind {
    access_violation,
    datatype_misalignment,
    breakpoint,
    single_step,
    array_bounds_exceeded,
    integer_divide_by_zero,
    integer_overflow,
    privileged_instruction,
    in_page_error,
    illegal_instruction,
    stack_overflow,
    denormal_operand, // these four arise on Windows alone
    float_stack_check,
    noncontinuable_exception,
    invalid_disposition,
    other, // `code` holds the platform's code for the fault
};

struct exception_info {
    exception_kind kind;
    long code;               // the platform's code for `other`
    std::uintptr_t fault_pc; // the faulting instruction, 0 when not known
};

using processor_exception_handler = void (*)(const exception_info& info);

// Installs handlers for the processor's faults, able to run after a stack overflow; each maps
// its fault to a kind and calls `handler` with the faulting instruction's address. `handler`
// must not return.
void install_processor_exception_handlers(processor_exception_handler handler);

} // namespace platform
