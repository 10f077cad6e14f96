// A rename that replaces nothing, where POSIX has none: the caller links and unlinks.
#include "platform/posix/native_calls.h"

#include <cerrno>

namespace platform::native {

int rename_noreplace(const char*, const char*) {
    errno = ENOSYS;
    return -1;
}

} // namespace platform::native
