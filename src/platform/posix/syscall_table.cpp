// The real system calls behind the swappable table.
#include "platform/posix/syscall_table.h"

#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {
int real_open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

// The C library's write switches thread cancellation on and off around the call in a
// process with threads; the tool cancels no thread, and at one write per line the switch
// costs more than the call's own entry.
ssize_t real_write(int fd, const void* buffer, size_t count) {
    return ::syscall(SYS_write, fd, buffer, count);
}

ssize_t real_writev(int fd, const struct iovec* parts, int count) {
    return ::syscall(SYS_writev, fd, parts, count);
}

int real_rename_noreplace(const char* old_path, const char* new_path) {
    return ::renameat2(AT_FDCWD, old_path, AT_FDCWD, new_path, RENAME_NOREPLACE);
}

int real_usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    return CPU_COUNT(&set);
}
} // namespace

const syscall_table real_syscalls = {
    .open = real_open,
    .read = ::read,
    .write = real_write,
    .close = ::close,
    .flock = ::flock,
    .fstat = ::fstat,
    .lseek = ::lseek,
    .isatty = ::isatty,
    .getcwd = ::getcwd,
    .ftruncate = ::ftruncate,
    .poll = ::poll,
    .exit = ::_exit,
    // Result files and processors.
    .linkat = ::linkat,
    .rename_noreplace = real_rename_noreplace,
    .rename = ::rename,
    .link = ::link,
    .unlink = ::unlink,
    .usable_processors = real_usable_processors,
    .writev = real_writev,
    .fallocate = ::fallocate,
};

syscall_table sys = real_syscalls;

} // namespace platform
