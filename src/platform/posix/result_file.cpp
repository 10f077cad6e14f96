// Result files on POSIX: an O_TMPFILE linked into place with linkat; where the file system
// has no unnamed files, a hidden temporary renamed with RENAME_NOREPLACE, or linked and
// unlinked where renameat2 is not supported either.
#include "platform/result_file.h"

#include "platform/posix/syscall_table.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::string folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The errors that say the file system has no unnamed files, rather than that the folder
// refuses a file.
bool no_unnamed_files(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The errors that say a call is not supported here, so that the next way is worth a try.
bool not_supported(int error) {
    return error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EPERM;
}

int open_unnamed(const std::string& path, result_file& file) {
    int fd = sys.open(folder_of(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    file.fd = fd;
    return 0;
}

// A hidden name beside the result, new for this process: ".NAME.XXXXXXXX" with a count and
// the clock in the tail, tried until one is free.
int open_named(const std::string& path, result_file& file) {
    std::size_t slash = path.rfind('/');
    std::string head = path.substr(0, slash == std::string::npos ? 0 : slash + 1);
    std::string base = path.substr(head.size());
    auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        unsigned long long tag = (seed + attempt * 0x9E3779B97F4A7C15ULL) ^ ::getpid();
        std::string name = head + "." + base + "." + std::to_string(tag % 100000000);
        int fd = sys.open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            file.fd = fd;
            file.temporary = std::move(name);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int link_unnamed(const result_file& file) {
    // Through /proc, which needs no privilege; AT_EMPTY_PATH where /proc is not mounted.
    std::string self = "/proc/self/fd/" + std::to_string(file.fd);
    if (sys.linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT) return errno;
    return sys.linkat(file.fd, "", AT_FDCWD, file.path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int link_named(result_file& file) {
    if (sys.rename_noreplace(file.temporary.c_str(), file.path.c_str()) == 0) {
        file.temporary.clear();
        return 0;
    }
    if (!not_supported(errno)) return errno;
    if (sys.link(file.temporary.c_str(), file.path.c_str()) != 0) return errno;
    sys.unlink(file.temporary.c_str());
    file.temporary.clear();
    return 0;
}

} // namespace

bool name_taken(const char* path) {
    int fd = sys.open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) return errno != ENOENT && errno != ENOTDIR;
    sys.close(fd);
    return true;
}

int begin_result_file(const std::string& path, result_file& file) {
    file = result_file{};
    file.path = path;
    int error = open_unnamed(path, file);
    if (error != 0 && no_unnamed_files(error)) error = open_named(path, file);
    return error;
}

int place_result_file(result_file& file) {
    int error = file.temporary.empty() ? link_unnamed(file) : link_named(file);
    // The data went with the writes; a refused close changes nothing that was placed.
    sys.close(file.fd);
    file.fd = -1;
    if (error != 0) discard_result_file(file);
    return error;
}

void discard_result_file(result_file& file) {
    if (!file.temporary.empty()) sys.unlink(file.temporary.c_str());
    file.temporary.clear();
    if (file.fd >= 0) sys.close(file.fd);
    file.fd = -1;
}

} // namespace platform
