// The real system calls behind the swappable table.
#include "platform/posix/syscall_table.h"

#include "platform/posix/native_calls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
// POSIX declares open with a variable argument list, so its address does not fit the table's
// three-parameter entry; this wrapper gives it the fixed signature.
int real_open(const char* path, int flags, mode_t mode) {
    // The system reads the mode only when the flags can create a file.
    return ::open(path, flags, mode);
}
} // namespace

// Entries must stay in the order syscall_table declares them, and one left out would be a null
// pointer that crashes when called.
const syscall_table real_syscalls = {
    .open = real_open,
    .read = ::read,
    .write = native::write,
    .close = ::close,
    .flock = ::flock,
    .fstat = ::fstat,
    .lseek = ::lseek,
    .isatty = ::isatty,
    .getcwd = ::getcwd,
    .ftruncate = ::ftruncate,
    .poll = ::poll,
    .exit = ::_exit,
    // Names, result files and processors.
    .stat = ::stat,
    .lstat = ::lstat,
    .open_unnamed = native::open_unnamed,
    .linkat = ::linkat,
    .rename_noreplace = native::rename_noreplace,
    .rename = ::rename,
    .link = ::link,
    .unlink = ::unlink,
    .usable_processors = native::usable_processors,
    .writev = native::writev,
    .reserve_space = native::reserve_space,
};

// A copy, so swapping an entry here leaves real_syscalls intact to restore from.
syscall_table sys = real_syscalls;

} // namespace platform
