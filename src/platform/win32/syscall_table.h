// The one table through which the Windows implementation makes every system call. Tests
// swap an entry to make a chosen call fail with a chosen error code, or to catch the end of
// the process in-process.
#pragma once

#include "platform/win32/windows_api.h"

namespace platform {

struct syscall_table {
    HANDLE(WINAPI* create_file)
    (LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
     DWORD flags, HANDLE template_file);
    BOOL(WINAPI* read_file)(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED);
    BOOL(WINAPI* write_file)
    (HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED);
    BOOL(WINAPI* close_handle)(HANDLE object);
    BOOL(WINAPI* set_file_pointer_ex)
    (HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER position, DWORD method);
    BOOL(WINAPI* set_end_of_file)(HANDLE file);
    DWORD(WINAPI* get_file_type)(HANDLE file);
    HANDLE(WINAPI* get_std_handle)(DWORD which);
    DWORD(WINAPI* get_full_path_name)(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* part);
    DWORD(WINAPI* get_current_directory)(DWORD size, LPWSTR buffer);
    BOOL(WINAPI* get_console_mode)(HANDLE console, LPDWORD mode);
    BOOL(WINAPI* read_console)(HANDLE console, LPVOID buffer, DWORD count, LPDWORD read, LPVOID);
    BOOL(WINAPI* write_console)
    (HANDLE console, const void* buffer, DWORD count, LPDWORD written, LPVOID);
    // Ends the process; a test may swap it to catch the end.
    BOOL(WINAPI* terminate_process)(HANDLE process, UINT status);
};

// The calls in force; starts as the real system calls.
extern syscall_table sys;

// The real system calls, for a test to restore or to wrap.
extern const syscall_table real_syscalls;

} // namespace platform
