// Unnamed files on Linux: O_TMPFILE, linked into place through /proc, which needs no
// privilege, or with AT_EMPTY_PATH where /proc is not mounted; the spool's never linked.
#include "platform/posix/native_calls.h"
#include "platform/posix/syscall_table.h"

#include <cerrno>
#include <fcntl.h>
#include <string>

namespace platform::native {

int open_unnamed(const char* folder) {
    return sys.open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

int open_unnamed_spool(const char* folder) {
    return sys.open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

int link_unnamed(int fd, const char* path) {
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (sys.linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    return sys.linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0 ? 0 : errno;
}

} // namespace platform::native
