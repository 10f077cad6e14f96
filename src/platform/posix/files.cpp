// POSIX file services, each call made through the swappable system-call table.
#include "platform/files.h"

#include "platform/posix/syscall_table.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {
// Reads errno, so it must take the result of the system call directly: another call in between
// could overwrite the code.
open_outcome opened(int fd) {
    return fd >= 0 ? open_outcome{fd, 0} : open_outcome{-1, errno};
}
int result(int rc) {
    return rc == 0 ? 0 : errno;
}

// Folds an absolute name: empty parts and "." go, ".." takes away the part before it (and
// stays at the root).
std::string fold_absolute(std::string_view name) {
    std::vector<std::string_view> parts;
    std::string_view last;
    // The bound is `<=` so that a name ending in a separator yields one last empty part: "/a/" is
    // read as "", "a", "", and `last` ends up empty. A name without one stops because `at` becomes
    // size + 1.
    for (std::size_t at = 0; at <= name.size();) {
        std::size_t end = std::min(name.find('/', at), name.size());
        last = name.substr(at, end - at);
        if (last == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!last.empty() && last != ".") {
            parts.push_back(last);
        }
        at = end + 1;
    }
    std::string folded;
    for (std::string_view part : parts)
        folded.append("/").append(part);
    // `last` is the final part as typed, even when folding dropped it. "/a/b/.." leaves the part
    // "a" and `last` "..", which gives "/a/"; "/.." leaves no parts and gives "/".
    if (folded.empty() || last.empty() || last == "." || last == "..") folded += '/';
    return folded;
}
} // namespace

open_outcome open_existing(const char* path, bool writable) {
    // O_NOCTTY keeps a terminal opened by name from becoming the controlling terminal; O_CLOEXEC
    // keeps the stream from programs the process executes.
    int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
    return opened(sys.open(path, flags, 0));
}

open_outcome create_new(const char* path, bool writable) {
    int flags = (writable ? O_RDWR : O_RDONLY) | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    return opened(sys.open(path, flags, 0666));
}

open_outcome open_for_reading(const char* path) {
    open_outcome in = open_existing(path, false);
    // A read-only open of a folder succeeds on POSIX, so the refusal has to be made here, after
    // the open. EISDIR is given outright, whatever the close does to errno.
    if (in.fd >= 0 && is_directory(in.fd)) {
        sys.close(in.fd);
        return {-1, EISDIR};
    }
    return in;
}

open_outcome open_for_writing(const char* path) {
    return opened(sys.open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY, 0));
}

namespace {
bool same_ordinary(const struct stat& a, const struct stat& b) {
    // File numbers are unique only within one device, so both must agree.
    return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

bool same_ordinary_file(int fd, int other_fd) {
    struct stat a {
    }, b{};
    return sys.fstat(fd, &a) == 0 && sys.fstat(other_fd, &b) == 0 && same_ordinary(a, b);
}

bool same_ordinary_file(int fd, const char* path) {
    struct stat a {
    }, b{};
    // stat follows links, so a path that is a link to the open file counts as the same file. A
    // status that fails on either side gives false.
    return sys.fstat(fd, &a) == 0 && sys.stat(path, &b) == 0 && same_ordinary(a, b);
}

bool names_folder(const char* path) {
    // A status asks for no access, so a folder that may not be read is still seen as one.
    struct stat st {};
    return sys.lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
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

write_outcome write_all(int fd, const void* buffer, std::size_t count) {
    const char* bytes = static_cast<const char*>(buffer);
    std::size_t written = 0;
    // A count of 0 makes no call and succeeds. If 4 of 10 bytes go and the next call is refused,
    // the outcome is 4 with that refusal's code.
    while (written < count) {
        ssize_t n = sys.write(fd, bytes + written, count - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {written, errno};
        }
        if (n == 0) return {written, EIO}; // a write that makes no progress would loop for ever
        written += static_cast<std::size_t>(n);
    }
    return {written, 0};
}

int write_bytes(int fd, const void* buffer, std::size_t count) {
    return write_all(fd, buffer, count).error;
}

// A short write goes on from the byte where it stopped.
int write_gathered(int fd, std::span<const std::string_view> parts) {
    struct iovec vector[gathered_parts];
    int count = 0;
    // Empty parts are left out: if only empty ones remained after a short write, writev would
    // return 0 and be taken for a write without progress.
    for (std::string_view part : parts.first(std::min(parts.size(), gathered_parts)))
        if (!part.empty()) vector[count++] = {const_cast<char*>(part.data()), part.size()};
    for (int first = 0; first < count;) {
        ssize_t n = sys.writev(fd, vector + first, count - first);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO; // a write that makes no progress would loop for ever
        // Steps over what went: with parts of 5 and 7 bytes and n = 8, the first is used up and
        // the second goes on at its byte 3 with 4 left. n never exceeds the sum of the lengths, so
        // `first` stays within the array.
        for (auto left = static_cast<std::size_t>(n); left > 0;) {
            const std::size_t taken = std::min(left, vector[first].iov_len);
            vector[first].iov_base = static_cast<char*>(vector[first].iov_base) + taken;
            vector[first].iov_len -= taken;
            left -= taken;
            if (vector[first].iov_len == 0) ++first;
        }
    }
    return 0;
}

int write_within(int fd, const void* buffer, std::size_t count, int milliseconds) {
    using clock = std::chrono::steady_clock;
    // One deadline for the whole call, so interrupted waits and further chunks share the same
    // time; the steady clock is not moved by a change of the system's time.
    auto deadline = clock::now() + std::chrono::milliseconds(milliseconds);
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        // Rounded up, so that a remaining 0.4 ms waits 1 ms instead of ending early as 0.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) return ETIMEDOUT;
        struct pollfd watched {
            fd, POLLOUT, 0
        };
        // `revents` is not looked at: a hang-up or an error also counts as ready, and the write
        // that follows brings back its code.
        int ready = sys.poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return errno;
        if (ready == 0) return ETIMEDOUT;
        // A pipe that signals room takes PIPE_BUF bytes without blocking.
        write_outcome wrote = write_all(fd, bytes, std::min<std::size_t>(count, PIPE_BUF));
        if (wrote.error != 0) return wrote.error;
        bytes += wrote.written;
        count -= wrote.written;
    }
    return 0;
}

int cut_back(int fd, std::size_t count) {
    off_t end = sys.lseek(fd, 0, SEEK_CUR);
    if (end == -1) return errno;
    // Checked before anything is changed, since the new length would be negative.
    if (static_cast<std::size_t>(end) < count) return EINVAL;
    off_t kept = end - static_cast<off_t>(count);
    // With the position at 100 and a count of 30, the file is cut to 70 bytes. ftruncate leaves
    // the position at 100, so without the seek the next write would leave a gap of zeros from 70
    // on.
    if (sys.ftruncate(fd, kept) != 0) return errno;
    return sys.lseek(fd, kept, SEEK_SET) == -1 ? errno : 0;
}

int seek_relative(int fd, long long offset) {
    return sys.lseek(fd, static_cast<off_t>(offset), SEEK_CUR) == -1 ? errno : 0;
}

bool is_terminal(int fd) {
    return sys.isatty(fd) == 1;
}

bool is_seekable(int fd) {
    struct stat st {};
    // Only regular files count, even where lseek would succeed on a device.
    if (sys.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return sys.lseek(fd, 0, SEEK_CUR) != -1;
}

bool is_directory(int fd) {
    struct stat st {};
    return sys.fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

int lock_shared(int fd) {
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, which classify_refusal
    // leaves to its default.
    return result(sys.flock(fd, LOCK_SH | LOCK_NB));
}
int lock_exclusive(int fd) {
    return result(sys.flock(fd, LOCK_EX | LOCK_NB));
}

unsigned open_closed_standard_streams() {
    constexpr int access[] = {O_RDONLY, O_RDONLY, O_WRONLY};
    unsigned closed = 0;
    // Goes upward because an open takes the lowest free number. Streams 0 and 2 found closed give
    // 1 | 4 = 5.
    for (int fd = standard_input; fd <= standard_error; ++fd) {
        struct stat st {};
        if (sys.fstat(fd, &st) == 0 || errno != EBADF) continue;
        // Marked before the open, so the bit tells that the stream was found closed, even if the
        // null device cannot be opened.
        closed |= 1u << fd;
        // The lowest free number is taken, and every lower one is open by now.
        int opened = sys.open("/dev/null", access[fd] | O_NOCTTY, 0);
        // The number differs when a lower stream stayed closed because its own open failed; the
        // stray one is closed again.
        if (opened >= 0 && opened != fd) sys.close(opened);
    }
    return closed;
}

std::string current_directory() {
    std::string path(path_limit, '\0');
    if (sys.getcwd(path.data(), path.size()) == nullptr) return {};
    // Cuts the zero-filled buffer down to the text before its terminator.
    path.resize(std::strlen(path.c_str()));
    return path;
}

std::string absolute_path(std::string_view name) {
    if (name.starts_with('/')) return fold_absolute(name);
    std::string directory = current_directory();
    if (directory.empty()) return std::string(name);
    // From "/home/u", "../x" becomes "/home/x". The doubled separator of a current directory "/"
    // folds away.
    return fold_absolute(directory.append("/").append(name));
}

refusal_kind classify_refusal(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return refusal_kind::not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return refusal_kind::denied;
    case EEXIST:
        return refusal_kind::exists;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return refusal_kind::bad_name;
    case ENXIO:
    case ENODEV:
        return refusal_kind::no_device;
    case EMFILE:
    case ENFILE:
        return refusal_kind::too_many_files;
    case EPIPE:
        return refusal_kind::broken_pipe;
    case ENOMEM:
        return refusal_kind::no_memory;
    default:
        return refusal_kind::other;
    }
}

int refusal_code(refusal_kind kind) {
    // Several codes share a kind above, but each kind has one code here, and classify_refusal must
    // map it back to that kind. EIO has no case there, so it comes back as `other`.
    constexpr struct {
        refusal_kind kind;
        int code;
    } codes[] = {
        {refusal_kind::not_found, ENOENT},  {refusal_kind::denied, EACCES},
        {refusal_kind::exists, EEXIST},     {refusal_kind::bad_name, ENAMETOOLONG},
        {refusal_kind::no_device, ENXIO},   {refusal_kind::too_many_files, EMFILE},
        {refusal_kind::broken_pipe, EPIPE}, {refusal_kind::no_memory, ENOMEM},
        {refusal_kind::other, EIO},
    };
    for (const auto& row : codes)
        if (row.kind == kind) return row.code;
    return EIO;
}

bool has_folder_part(std::string_view name) {
    return name.find('/') != std::string_view::npos;
}

std::string device_path(std::string_view word) {
    // Serial and printer ports are not taken to exist here; only the null device is.
    return word == "NUL" ? "/dev/null" : "";
}

namespace {
// strerror_r has two forms, and the C library declares one: POSIX's fills the buffer and
// returns 0; GNU's returns the text, which may be a static one instead of the buffer.
[[maybe_unused]] const char* strerror_text(int status, const char* buffer) {
    // The return type of strerror_r picks the overload at compile time, which leaves the other one
    // unused.
    return status == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* strerror_text(const char* text, const char*) {
    return text;
}
} // namespace

std::string error_text(int code) {
    char buffer[256] = "";
    const char* text = strerror_text(strerror_r(code, buffer, sizeof buffer), buffer);
    // glibc words a code it does not know as "Unknown error" and the number; the 13 characters
    // compared are that prefix.
    if (text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) return {};
    return text;
}

} // namespace platform
