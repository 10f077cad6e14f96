// No affinity mask in POSIX: the caller takes the machine's processors.
#include "platform/posix/native_calls.h"

#include <cerrno>

namespace platform::native {

int usable_processors() {
    errno = ENOSYS;
    return -1;
}

} // namespace platform::native
