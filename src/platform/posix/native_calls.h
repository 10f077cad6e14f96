// The calls a system adds to POSIX, which the POSIX code uses where they exist. Each group is
// one file here, the portable stand-in, that a system's own folder (src/platform/linux/)
// replaces by a file of the same name; CMake picks the folders (cmake/layers.cmake).
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

namespace platform::native {

// unnamed_files.cpp: a file with no name yet in `folder`, open for writing, that a name is
// given once it is whole; -1 with errno EOPNOTSUPP where the system has none.
int open_unnamed(const char* folder);
// Gives the unnamed file `fd` the name `path`: 0, or the errno.
int link_unnamed(int fd, const char* path);
// A file with no name in `folder`, open for reading and writing, that never gets one (the
// spool, spool_file.h); -1 with errno EOPNOTSUPP where the system has none.
int open_unnamed_spool(const char* folder);

// exclusive_rename.cpp: a rename that fails with EEXIST rather than replace a file; -1 with
// errno ENOSYS where the system has none (the caller links and unlinks instead).
int rename_noreplace(const char* old_path, const char* new_path);

// space_reservation.cpp: whether reserving a result's space ahead of its writes pays on the
// file system of `fd`, and the reservation itself (the file's size unchanged): 0, or -1
// with errno.
bool reserving_pays(int fd);
int reserve_space(int fd, off_t offset, off_t length);

// processor_count.cpp: the processors this process may run on, or -1 with errno.
int usable_processors();

// direct_writes.cpp: write and writev, as directly as the system allows.
ssize_t write(int fd, const void* buffer, size_t count);
ssize_t writev(int fd, const struct iovec* parts, int count);

} // namespace platform::native
