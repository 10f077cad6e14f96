// A fixed table of handles, guarded by a lock, since the console-event thread closes files
// while the tool's thread may be using the table.
#include "platform/win32/stream_table.h"

#include "platform/win32/console_text.h"
#include "platform/win32/syscall_table.h"

#include <array>
#include <mutex>

namespace platform {

namespace {
constexpr DWORD standard_handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
constexpr int first_file = 3;

struct stream {
    HANDLE handle = nullptr;
    bool console = false;
};

// The tool keeps two files open at a time; the rest is room for tests. The standard streams'
// entries only remember the handle last seen and whether it is a console.
std::array<stream, 64> streams{};
std::mutex guard;
} // namespace

HANDLE handle_of(int fd) {
    if (fd >= 0 && fd < first_file) {
        HANDLE h = sys.get_std_handle(standard_handles[fd]);
        return h == nullptr ? INVALID_HANDLE_VALUE : h;
    }
    std::lock_guard lock(guard);
    if (fd < first_file || fd >= static_cast<int>(streams.size())) return INVALID_HANDLE_VALUE;
    HANDLE h = streams[static_cast<std::size_t>(fd)].handle;
    return h == nullptr ? INVALID_HANDLE_VALUE : h;
}

bool is_console_stream(int fd) {
    if (fd < 0 || fd >= static_cast<int>(streams.size())) return false;
    HANDLE h = handle_of(fd);
    std::lock_guard lock(guard);
    stream& s = streams[static_cast<std::size_t>(fd)];
    if (fd < first_file && s.handle != h) s = {h, is_console(h)};
    return s.console;
}

int add_stream(HANDLE handle) {
    bool console = is_console(handle);
    std::lock_guard lock(guard);
    for (std::size_t fd = first_file; fd < streams.size(); ++fd)
        if (streams[fd].handle == nullptr) {
            streams[fd] = {handle, console};
            return static_cast<int>(fd);
        }
    return -1;
}

HANDLE remove_stream(int fd) {
    std::lock_guard lock(guard);
    if (fd < first_file || fd >= static_cast<int>(streams.size())) return INVALID_HANDLE_VALUE;
    HANDLE h = streams[static_cast<std::size_t>(fd)].handle;
    streams[static_cast<std::size_t>(fd)] = {};
    return h == nullptr ? INVALID_HANDLE_VALUE : h;
}

} // namespace platform
