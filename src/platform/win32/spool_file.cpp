// The spool on Windows: a new file opened once, for reading and writing, with delete on
// close; its name shared for deletion and for reading, never for writing.
#include "platform/spool_file.h"

#include "platform/win32/stream_table.h"
#include "platform/win32/syscall_table.h"
#include "platform/win32/wide_text.h"

#include <string>

namespace platform {

std::string temporary_folder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // On success the length leaves out the terminator, so it is at most MAX_PATH; a larger value
    // is the size needed, with the buffer not filled.
    if (length == 0 || length > MAX_PATH) return ".";
    std::wstring_view folder(buffer, length);
    // The separator is dropped because open_spool_file adds its own: "C:\Temp\" becomes "C:\Temp".
    // A lone separator stays.
    if (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.remove_suffix(1);
    return to_utf8(folder);
}

open_outcome open_spool_file(const char* folder) {
    const std::string stem = std::string(folder) + "\\.dydx-input-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64());
    // CREATE_NEW makes testing and claiming a name one step, so two runs cannot share a file; a
    // taken name only moves the suffix on, from "-0" up to "-99".
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::optional<std::wstring> wide = to_wide(stem + "-" + std::to_string(attempt));
        if (!wide) return {-1, ERROR_INVALID_NAME};
        HANDLE h = sys.create_file(
            wide->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const auto error = static_cast<int>(GetLastError());
            if (classify_refusal(error) == refusal_kind::exists) continue;
            return {-1, error};
        }
        const int fd = add_stream(h);
        if (fd < 0) {
            // With the stream table full, closing the only handle also deletes the file.
            sys.close_handle(h);
            return {-1, ERROR_TOO_MANY_OPEN_FILES};
        }
        return {fd, 0};
    }
    return {-1, ERROR_FILE_EXISTS};
}

int rewind_file(int fd) {
    LARGE_INTEGER start{};
    if (sys.set_file_pointer_ex(handle_of(fd), start, nullptr, FILE_BEGIN)) return 0;
    const DWORD error = GetLastError();
    // Zero means success to the caller, so a failure that left no error code still returns a
    // nonzero one.
    return error != 0 ? static_cast<int>(error) : ERROR_SEEK;
}

} // namespace platform
