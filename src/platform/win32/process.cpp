// Process end through the operating system.
#include "platform/process.h"

#include "platform/win32/syscall_table.h"

namespace platform {

// The status the system's own handler of a console interrupt ends a process with.
constexpr UINT control_c_exit = 0xC000013A;

// Nothing is buffered above us to flush. Should a swapped entry come back, the process still
// ends here.
void exit_process(int status) {
    sys.exit_process(static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status));
}

void end_by_console_event(int) {
    exit_process(static_cast<int>(control_c_exit));
}

} // namespace platform
