// The real system calls behind the swappable table.
#include "platform/win32/syscall_table.h"

namespace platform {

// Binds each entry to its Windows function in a const table, so assigning it back to the working
// copy undoes whatever was swapped there.
const syscall_table real_syscalls = {
    .create_file = CreateFileW,
    .read_file = ReadFile,
    .write_file = WriteFile,
    .close_handle = CloseHandle,
    .set_file_pointer_ex = SetFilePointerEx,
    .set_end_of_file = SetEndOfFile,
    .get_file_type = GetFileType,
    .get_std_handle = GetStdHandle,
    .get_full_path_name = GetFullPathNameW,
    .get_current_directory = GetCurrentDirectoryW,
    .get_console_mode = GetConsoleMode,
    .read_console = ReadConsoleW,
    .write_console = WriteConsoleW,
    .terminate_process = TerminateProcess,
};

// A copy by value: swapping an entry here leaves real_syscalls unchanged.
syscall_table sys = real_syscalls;

} // namespace platform
