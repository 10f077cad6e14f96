// A rename that replaces nothing: renameat2 with RENAME_NOREPLACE (ENOSYS before Linux
// 3.15, EINVAL on a file system that does not support it).
#include "platform/posix/native_calls.h"

#include <cstdio>
#include <fcntl.h>

namespace platform::native {

int rename_noreplace(const char* old_path, const char* new_path) {
    return ::renameat2(AT_FDCWD, old_path, AT_FDCWD, new_path, RENAME_NOREPLACE);
}

} // namespace platform::native
