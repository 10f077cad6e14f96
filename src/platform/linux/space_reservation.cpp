// Space ahead of a result's writes, on ext4 only: it pays where the file system allocates for
// each written page as it comes (ext4's delayed allocation), a quarter of the writes' time.
// On tmpfs a reservation is memory cleared in advance, which made a large run a third
// slower; others are not measured (bench/README.md).
#include "platform/posix/native_calls.h"

#include <fcntl.h>
#include <sys/vfs.h>

namespace platform::native {

bool reserving_pays(int fd) {
    constexpr decltype(statfs::f_type) ext4 = 0xEF53; // also ext2 and ext3, which refuse it
    struct statfs about {};
    return ::fstatfs(fd, &about) == 0 && about.f_type == ext4;
}

int reserve_space(int fd, off_t offset, off_t length) {
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length);
}

} // namespace platform::native
