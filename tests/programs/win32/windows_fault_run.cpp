// The dydx run with one Windows call on a file (not a standard stream) made to fail with a
// chosen system error code, so that the reports of refusals that no real file here gives
// (a full disk, a failed read or close, a missing drive) run whole on Windows:
//
//   windows_fault_run CALL K CODE
//
// CALL is create_file, read_file, write_file or close_handle; its Kth call on a file fails
// with error CODE (decimal) and changes nothing. Every other call is made as usual.
#include "dialogue/dialogue_start.h"
#include "platform/win32/syscall_table.h"

#include <cstdlib>
#include <string_view>

namespace {

const platform::syscall_table& real = platform::real_syscalls;

std::string_view failing_call;
unsigned long failing_turn = 0;
DWORD failing_code = 0;

bool is_standard(HANDLE h) {
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
        if (h == real.get_std_handle(which)) return true;
    return false;
}

// True when this call, the next of its kind on a file, is the one to fail; the error is set.
bool fails(std::string_view call, HANDLE h) {
    static unsigned long turns = 0;
    if (call != failing_call || is_standard(h) || ++turns != failing_turn) return false;
    SetLastError(failing_code);
    return true;
}

HANDLE WINAPI create_file(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD creation, DWORD flags, HANDLE template_file) {
    if (fails("create_file", nullptr)) return INVALID_HANDLE_VALUE;
    return real.create_file(name, access, share, security, creation, flags, template_file);
}

BOOL WINAPI read_file(HANDLE h, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED o) {
    if (fails("read_file", h)) return FALSE;
    return real.read_file(h, buffer, count, got, o);
}

BOOL WINAPI write_file(HANDLE h, LPCVOID buffer, DWORD count, LPDWORD put, LPOVERLAPPED o) {
    if (fails("write_file", h)) return FALSE;
    return real.write_file(h, buffer, count, put, o);
}

BOOL WINAPI close_handle(HANDLE h) {
    if (fails("close_handle", h)) return FALSE;
    return real.close_handle(h);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    failing_call = argv[1];
    failing_turn = std::strtoul(argv[2], nullptr, 10);
    failing_code = std::strtoul(argv[3], nullptr, 10);
    platform::sys.create_file = create_file;
    platform::sys.read_file = read_file;
    platform::sys.write_file = write_file;
    platform::sys.close_handle = close_handle;
    dialogue::start_dialogue(); // from here on as dydx
}
