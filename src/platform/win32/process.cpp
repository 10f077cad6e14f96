// Process end through the operating system.
#include "platform/process.h"

#include "platform/signals.h"
#include "platform/win32/syscall_table.h"

namespace platform {

// The status the system's own handler of a console interrupt ends a process with.
constexpr UINT control_c_exit = 0xC000013A;

// Nothing is buffered above us to flush. The process is terminated at once, without the
// detach notices of an exit, since the end may come from any thread while another is anywhere
// (holding the loader's or the heap's lock, for one): a fault's report thread, a console
// event's. Should a swapped entry come back, the process still ends here.
void exit_process(int status) {
    sys.terminate_process(GetCurrentProcess(), static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status));
}

void end_by_console_event(console_event) {
    exit_process(static_cast<int>(control_c_exit));
}

void park_forever() {
    for (;;)
        Sleep(INFINITE);
}

} // namespace platform
