// No space reserved ahead of a result's writes: POSIX's posix_fallocate would write the
// file's size, and where it is emulated it writes every block.
#include "platform/posix/native_calls.h"

#include <cerrno>

namespace platform::native {

bool reserving_pays(int) {
    return false;
}

int reserve_space(int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}

} // namespace platform::native
