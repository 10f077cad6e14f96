// The real system calls behind the swappable table.
#include "platform/syscall_table.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
int real_open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
} // namespace

const syscall_table real_syscalls = {
    real_open, ::read,   ::write,  ::close,     ::flock, ::fstat,
    ::lseek,   ::isatty, ::getcwd, ::ftruncate, ::_exit,
};

syscall_table sys = real_syscalls;

} // namespace platform
