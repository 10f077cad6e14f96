// write and writev as system calls. The C library's switch thread cancellation on and off
// around the call in a process with threads; the tool cancels no thread, and at one write
// per line the switch costs more than the call's own entry.
#include "platform/posix/native_calls.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace platform::native {

ssize_t write(int fd, const void* buffer, size_t count) {
    return ::syscall(SYS_write, fd, buffer, count);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    return ::syscall(SYS_writev, fd, parts, count);
}

} // namespace platform::native
