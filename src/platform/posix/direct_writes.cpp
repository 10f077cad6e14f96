// The C library's write and writev.
#include "platform/posix/native_calls.h"

#include <unistd.h>

namespace platform::native {

ssize_t write(int fd, const void* buffer, size_t count) {
    return ::write(fd, buffer, count);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    return ::writev(fd, parts, count);
}

} // namespace platform::native
