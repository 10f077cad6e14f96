// Unnamed files, where POSIX has none: a result file is a hidden name beside the result.
#include "platform/posix/native_calls.h"

#include <cerrno>

namespace platform::native {

int open_unnamed(const char*) {
    errno = EOPNOTSUPP;
    return -1;
}

int open_unnamed_spool(const char*) {
    errno = EOPNOTSUPP;
    return -1;
}

int link_unnamed(int, const char*) {
    return EOPNOTSUPP; // not reached: no unnamed file was opened
}

} // namespace platform::native
