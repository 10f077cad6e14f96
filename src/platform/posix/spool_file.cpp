// The spool on POSIX: an unnamed file where the system has them (native::open_unnamed_spool),
// else a new name in the folder removed at once, the file living on while its stream is open.
#include "platform/spool_file.h"

#include "platform/posix/native_calls.h"
#include "platform/posix/syscall_table.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace platform {

std::string temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

open_outcome open_spool_file(const char* folder) {
    const int unnamed = native::open_unnamed_spool(folder);
    if (unnamed >= 0) return {unnamed, 0};
    // No unnamed files here: EOPNOTSUPP (the file system, or the stand-in), EISDIR (a
    // kernel older than O_TMPFILE reads it as O_DIRECTORY).
    if (errno != EOPNOTSUPP && errno != EISDIR) return {-1, errno};
    const std::string stem = std::string(folder) + "/.dydx-input-" + std::to_string(::getpid());
    open_outcome made{-1, 0};
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string name = stem + "-" + std::to_string(attempt);
        made = create_new(name.c_str(), true);
        if (made.fd >= 0) {
            // A signal between the create and this leaves the name: the window is this call.
            if (sys.unlink(name.c_str()) != 0) {
                const int error = errno;
                close_file(made.fd);
                return {-1, error};
            }
            return made;
        }
        if (classify_refusal(made.error) != refusal_kind::exists) return made;
    }
    return made;
}

int rewind_file(int fd) {
    return sys.lseek(fd, 0, SEEK_SET) == -1 ? errno : 0;
}

} // namespace platform
