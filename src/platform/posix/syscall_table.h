// The one table through which the platform layer makes its calls on files, descriptors and
// the process end: open, read, write, close, flock, fstat, lseek, isatty, getcwd, ftruncate,
// poll and _exit, and in a block at the end stat, lstat, the unnamed file's open, linkat,
// the rename that replaces nothing, rename, link, unlink, the affinity mask's count, writev
// and the reservation of space; the calls a system adds to POSIX come from native_calls.h.
// The signal calls (sigaction, sigwait, the signal masks, raise), the thread and stack
// services, the limits (pathconf, getrlimit), the allocator's pools and the file system's
// kind are made directly: no test fails them. Tests swap an entry to make the Nth open,
// read, write or close fail with a chosen errno, so that every report path of the tool
// really runs, or to catch the end of the process in-process.
#pragma once

#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

namespace platform {

struct syscall_table {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    int (*close)(int fd);
    int (*flock)(int fd, int operation);
    int (*fstat)(int fd, struct stat* status);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*isatty)(int fd);
    char* (*getcwd)(char* buffer, size_t size);
    int (*ftruncate)(int fd, off_t length);
    int (*poll)(struct pollfd* fds, nfds_t count, int timeout_ms);
    void (*exit)(int status); // ends the process; a test may swap it to catch the end

    // Names looked at without opening them, result files that appear whole, and the
    // processors of the process.
    int (*stat)(const char* path, struct stat* status);
    int (*lstat)(const char* path, struct stat* status); // a link itself, not what it leads to
    int (*open_unnamed)(const char* folder);             // for writing; EOPNOTSUPP where none
    int (*linkat)(int old_dir, const char* old_path, int new_dir, const char* new_path, int flags);
    int (*rename_noreplace)(const char* old_path, const char* new_path); // EEXIST, or ENOSYS
    int (*rename)(const char* old_path, const char* new_path);           // over what is there
    int (*link)(const char* old_path, const char* new_path);
    int (*unlink)(const char* path);
    int (*usable_processors)(); // the affinity mask's count, or -1 with errno set
    ssize_t (*writev)(int fd, const struct iovec* parts, int count);
    int (*reserve_space)(int fd, off_t offset, off_t length); // ahead of a result, size kept
};

// The calls in force; starts as the real system calls.
extern syscall_table sys;

// The real system calls, for a test to restore or to wrap.
extern const syscall_table real_syscalls;

} // namespace platform
