// POSIX file services, each call made through the swappable system-call table.
#include "platform/files.h"

#include "platform/syscall_table.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
// Turns POSIX descriptor calls into plain results: a descriptor or byte count with an errno value,
// a bare errno value, or a yes/no answer. The two helpers here translate return codes for the
// opens, the close and the locks, while the read and write loops test errno themselves because
// EINTR means another try. No state is kept between calls, so a caller holds the descriptor from
// an open until it passes it to close_file.
open_outcome opened(int fd) {
    return fd >= 0 ? open_outcome{fd, 0} : open_outcome{-1, errno};
}
int result(int rc) {
    return rc == 0 ? 0 : errno;
}
} // namespace

open_outcome open_existing(const char* path, bool writable) {
    int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
    return opened(sys.open(path, flags, 0));
}

open_outcome create_new(const char* path, bool writable) {
    // O_CREAT with O_EXCL makes the existence test and the creation one step, so a name taken
    // meanwhile gives EEXIST.
    int flags = (writable ? O_RDWR : O_RDONLY) | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    return opened(sys.open(path, flags, 0666));
}

int close_file(int fd) {
    return result(sys.close(fd));
} // Don't retry close on EINTR.

read_outcome read_bytes(int fd, void* buffer, std::size_t count) {
    for (;;) {
        ssize_t n = sys.read(fd, buffer, count);
        if (n >= 0) return {static_cast<std::size_t>(n), 0};
        if (errno != EINTR) return {0, errno};
    }
}

int write_bytes(int fd, const void* buffer, std::size_t count) {
    const char* bytes = static_cast<const char*>(buffer);
    // A short write moves the start on: if 4 of 10 bytes go, the next call offers the other 6. A
    // count of zero makes no call and succeeds.
    while (count > 0) {
        ssize_t n = sys.write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO; // a write that makes no progress would loop for ever
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
}

int seek_relative(int fd, long long offset) {
    return sys.lseek(fd, static_cast<off_t>(offset), SEEK_CUR) == -1 ? errno : 0;
}

bool is_terminal(int fd) {
    return sys.isatty(fd) == 1;
}

bool is_seekable(int fd) {
    struct stat st {};
    // The file type is tested first because lseek can also succeed on a device such as /dev/null.
    if (sys.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return sys.lseek(fd, 0, SEEK_CUR) != -1;
}

bool is_directory(int fd) {
    struct stat st {};
    return sys.fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

int lock_shared(int fd) {
    return result(sys.flock(fd, LOCK_SH | LOCK_NB));
}
int lock_exclusive(int fd) {
    return result(sys.flock(fd, LOCK_EX | LOCK_NB));
}

std::string current_directory() {
    std::string path(path_limit, '\0');
    if (sys.getcwd(path.data(), path.size()) == nullptr) return {};
    path.resize(std::strlen(path.c_str()));
    return path;
}

std::string error_text(int code) {
    // strerror_r (GNU form) may return a static text instead of filling the buffer.
    char buffer[256];
    const char* text = strerror_r(code, buffer, sizeof buffer);
    // glibc words a code it does not know as "Unknown error N"; the 13 characters compared are
    // that prefix.
    if (text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) return {};
    return text;
}

} // namespace platform
