// Console events through SetConsoleCtrlHandler (the system calls the handler on a thread of
// its own), processor exceptions through a vectored handler for faults in the tool's own
// code and an unhandled-exception filter for the rest.
#include "platform/signals.h"

#include "platform/process.h"

#include "platform/win32/exception_codes.h"
#include "platform/win32/fault_context.h"

#include "platform/win32/windows_api.h"
#include <atomic>

namespace platform {

CONTEXT fault_context{};
bool fault_context_set = false;

namespace {

// Set once; read from the handlers. An event that comes before its handler is set waits for
// it on the system's thread.
std::atomic<console_event_handler> event_handler{nullptr};
processor_exception_handler exception_handler = nullptr;

void take_event(console_event event) {
    console_event_handler handler;
    while ((handler = event_handler.load()) == nullptr)
        Sleep(1);
    handler(event);
}

// The stack of the thread that writes the report and listing of a stack overflow, and how
// long it may take.
constexpr SIZE_T reporter_stack = 1 << 20;
constexpr DWORD reporter_wait_ms = 30000;

BOOL WINAPI on_control(DWORD type) {
    switch (type) {
    case CTRL_C_EVENT:
        take_event(console_event::control_c);
        break;
    case CTRL_BREAK_EVENT:
        take_event(console_event::control_break);
        break;
    case CTRL_CLOSE_EVENT:
        take_event(console_event::window_close);
        break;
    default:
        return FALSE; // log-off and shut-down: the system's default applies
    }
    return TRUE;
}

HMODULE module_at(const void* address) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(address), &module);
    return module;
}

exception_info fault_info{};

DWORD WINAPI report_fault(void*) {
    exception_handler(fault_info);
    return 0; // not reached: the handler ends the process
}

// The report is made on the faulting thread, which may own the run's end already (a fault
// inside a report). After a stack overflow that thread has no stack left for it: the report
// is made on a thread of its own then, waited for a bounded time in case the faulting thread
// owned the end. Either way the walk reads the faulting thread's saved registers.
[[noreturn]] void report_exception(EXCEPTION_POINTERS* pointers) {
    // A second fault while one is reported (a stack too broken to walk) is not reported again.
    static std::atomic<bool> reporting{false};
    DWORD code = pointers->ExceptionRecord->ExceptionCode;
    if (reporting.exchange(true)) ExitProcess(code);
    fault_context = *pointers->ContextRecord;
    fault_context_set = true;
    fault_info = classify_exception(
        code, reinterpret_cast<std::uintptr_t>(pointers->ExceptionRecord->ExceptionAddress));
    HANDLE reporter = code == EXCEPTION_STACK_OVERFLOW
                          ? CreateThread(nullptr, reporter_stack, report_fault, nullptr, 0, nullptr)
                          : nullptr;
    if (reporter == nullptr) report_fault(nullptr);
    WaitForSingleObject(reporter, reporter_wait_ms);
    ExitProcess(code); // the handler must not return
}

// Faults that nothing catches on purpose, wherever they are raised; the runtime's own frame
// handler would let the program go on after them, the fault undone.
bool never_caught(DWORD code) {
    return code == EXCEPTION_DATATYPE_MISALIGNMENT || code == EXCEPTION_ARRAY_BOUNDS_EXCEEDED ||
           code == EXCEPTION_FLT_STACK_CHECK || code == EXCEPTION_INT_OVERFLOW;
}

// First in line for a processor fault in the tool's own code, which catches none, and for a
// fault that nothing catches: the system's libraries may raise and catch other exceptions of
// their own (an access violation, for one), which are theirs.
LONG WINAPI on_first_chance(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    bool fault = classify_exception(record->ExceptionCode, 0).kind != exception_kind::other;
    bool own = module_at(record->ExceptionAddress) == module_at(&exception_handler);
    if (!fault || !(own || never_caught(record->ExceptionCode))) return EXCEPTION_CONTINUE_SEARCH;
    report_exception(pointers);
}

// Any exception that nothing caught, wherever it was raised.
LONG WINAPI on_unhandled(EXCEPTION_POINTERS* pointers) {
    report_exception(pointers);
}

} // namespace

// The system calls the handler on a thread of its own; installed first, it holds each event
// until the tool's handler is there.
void block_console_signals() {
    static std::atomic<bool> installed{false};
    if (!installed.exchange(true)) SetConsoleCtrlHandler(on_control, TRUE);
}

// Nothing outside can ask a Windows process to end but through its console, so no end
// request ever comes.
void start_console_event_thread(console_event_handler handler, end_request_handler) {
    event_handler.store(handler);
    block_console_signals();
}

void end_by_request(end_request request) {
    exit_process(request.number);
}

// Writes to a pipe whose reader has gone, or beyond a quota, are refused here already.
void ignore_write_signals() {}

// Closing the console is an event of its own (CTRL_CLOSE_EVENT), never a failed read.
bool terminal_hung_up(int) {
    return false;
}

void install_processor_exception_handlers(processor_exception_handler handler) {
    exception_handler = handler;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    AddVectoredExceptionHandler(1, on_first_chance);
    SetUnhandledExceptionFilter(on_unhandled);
}

} // namespace platform
