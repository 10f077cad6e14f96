// A fixed table of handles, guarded by a lock, since the console-event thread closes files
// while the tool's thread may be using the table.
#include "platform/win32/stream_table.h"

#include "platform/win32/syscall_table.h"

#include <array>
#include <mutex>

namespace platform {

namespace {
constexpr DWORD standard_handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
constexpr int first_file = 3;

// The tool keeps two files open at a time; the rest is room for tests.
std::array<HANDLE, 64> handles{};
std::mutex guard;
} // namespace

HANDLE handle_of(int fd) {
    if (fd >= 0 && fd < first_file) {
        HANDLE h = sys.get_std_handle(standard_handles[fd]);
        return h == nullptr ? INVALID_HANDLE_VALUE : h;
    }
    std::lock_guard lock(guard);
    if (fd < first_file || fd >= static_cast<int>(handles.size())) return INVALID_HANDLE_VALUE;
    HANDLE h = handles[static_cast<std::size_t>(fd)];
    return h == nullptr ? INVALID_HANDLE_VALUE : h;
}

int add_stream(HANDLE handle) {
    std::lock_guard lock(guard);
    for (std::size_t fd = first_file; fd < handles.size(); ++fd)
        if (handles[fd] == nullptr) {
            handles[fd] = handle;
            return static_cast<int>(fd);
        }
    return -1;
}

HANDLE remove_stream(int fd) {
    std::lock_guard lock(guard);
    if (fd < first_file || fd >= static_cast<int>(handles.size())) return INVALID_HANDLE_VALUE;
    HANDLE h = handles[static_cast<std::size_t>(fd)];
    handles[static_cast<std::size_t>(fd)] = nullptr;
    return h == nullptr ? INVALID_HANDLE_VALUE : h;
}

} // namespace platform
