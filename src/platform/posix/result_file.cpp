// Result files on POSIX: an unnamed file given its name once it is whole, where the system
// has them (native_calls.h); elsewhere, or where the file system has none, a hidden temporary
// renamed by a rename that replaces nothing, or linked and unlinked where there is no such
// rename. A result that replaces a file takes its place with a plain rename, with the replaced
// file's permissions and owner; through a link, the file the link leads to is replaced and the
// link kept.
#include "platform/result_file.h"

#include "platform/posix/native_calls.h"
#include "platform/posix/syscall_table.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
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
    int fd = sys.open_unnamed(folder_of(path).c_str());
    if (fd < 0) return errno;
    file.fd = fd;
    return 0;
}

// The bytes a hidden name adds to the result's own: a dot before it, a dot and eight digits
// after it.
constexpr std::size_t hidden_name_extra = 10;

// The start of the result's name in its path.
std::size_t name_start(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The result's name cut to `most` bytes, never inside a UTF-8 character.
std::string cut_name(std::string name, std::size_t most) {
    if (name.size() <= most) return name;
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

// A hidden name beside the result, new for this process: ".NAME.XXXXXXXX" with a count and
// the clock in the tail, NAME cut so that the whole stays within the folder's name limit.
std::string hidden_name(const std::string& path, unsigned attempt) {
    std::string head = path.substr(0, name_start(path));
    std::size_t limit = name_length_limit(path);
    std::size_t room = limit > hidden_name_extra ? limit - hidden_name_extra : 1;
    std::string base = cut_name(path.substr(head.size()), room);
    static const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    unsigned long long tag = (seed + attempt * 0x9E3779B97F4A7C15ULL) ^ ::getpid();
    return head + "." + base + "." + std::to_string(tag % 100000000);
}

// Makes `make(name)` with hidden names until one is free; the name made, or "" with errno.
template <typename Make>
std::string make_hidden(const std::string& path, Make make) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string name = hidden_name(path, attempt);
        if (make(name)) return name;
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

int open_named(const std::string& path, result_file& file) {
    std::string name = make_hidden(path, [&](const std::string& candidate) {
        file.fd =
            sys.open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
        return file.fd >= 0;
    });
    if (name.empty()) return errno;
    file.temporary = std::move(name);
    return 0;
}

int link_unnamed_at(const result_file& file, const std::string& name) {
    return native::link_unnamed(file.fd, name.c_str());
}

int link_unnamed(const result_file& file) {
    return link_unnamed_at(file, file.path);
}

// A link cannot replace a name: the unnamed file gets a hidden name first, which then takes
// the result's place in one rename.
int replace_by_unnamed(result_file& file) {
    int error = 0;
    std::string hidden = make_hidden(file.path, [&](const std::string& candidate) {
        error = link_unnamed_at(file, candidate);
        errno = error;
        return error == 0;
    });
    if (hidden.empty()) return errno;
    if (sys.rename(hidden.c_str(), file.path.c_str()) == 0) return 0;
    error = errno;
    sys.unlink(hidden.c_str());
    return error;
}

int replace_by_named(result_file& file) {
    if (sys.rename(file.temporary.c_str(), file.path.c_str()) != 0) return errno;
    file.temporary.clear();
    return 0;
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

// The space reserved beyond the bytes goes back to the file system. A refusal is let be:
// the bytes are whole, and only the reserved space stays with the file.
void give_back_reserved_space(const result_file& file) {
    if (file.reserved_end == 0) return;
    const off_t end = sys.lseek(file.fd, 0, SEEK_CUR);
    if (end >= 0) sys.ftruncate(file.fd, end);
}

// The name a result at `path` takes: the ordinary file a link at `path` leads to (so that the
// link stays and what it names is replaced), else `path` itself.
std::string name_replaced(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
    char* target = ::realpath(path.c_str(), nullptr);
    if (target == nullptr) return path;
    std::string name(target);
    std::free(target);
    return name;
}

// The replaced file's permission bits and, where the process may give them, its owner and
// group go to the result: the owner first, as a change of owner clears set-id bits.
void keep_replaced_attributes(const result_file& file) {
    struct stat old {};
    if (::stat(file.path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    if (::fchown(file.fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(file.fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither is allowed: the result stays the writer's, as a new file would.
    }
    if (::fchmod(file.fd, old.st_mode & 07777) != 0) {
        // The result keeps the permissions it was made with.
    }
}

} // namespace

bool name_taken(const char* path) {
    struct stat st {};
    return sys.lstat(path, &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

int begin_result_file(const std::string& path, result_file& file) {
    file = result_file{};
    file.path = name_replaced(path);
    int error = open_unnamed(file.path, file);
    if (error != 0 && no_unnamed_files(error)) error = open_named(file.path, file);
    return error;
}

name_check check_result_name(const char* path) {
    // The name itself first: a link at it is looked at, not followed.
    struct stat st {};
    if (sys.lstat(path, &st) != 0)
        return errno == ENOENT ? name_check{name_use::free, 0} : name_check{name_use::free, errno};
    if (S_ISREG(st.st_mode)) return {name_use::ordinary_file, 0};
    if (!S_ISLNK(st.st_mode)) return {name_use::other, 0};
    // A link: what it leads to decides (/dev/stdout leads to the standard output's pipe or
    // terminal); a link that leads nowhere is a name taken.
    if (sys.stat(path, &st) != 0) return {name_use::ordinary_file, 0};
    return {S_ISREG(st.st_mode) ? name_use::ordinary_file : name_use::other, 0};
}

std::size_t name_length_limit(const std::string& path) {
    constexpr std::size_t usual = 255; // NAME_MAX, where the folder does not say
    long limit = ::pathconf(folder_of(path).c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : usual;
}

bool reserve_result_space(result_file& file, std::uint64_t written, std::uint64_t end) {
    if (file.reserved_end == 0 && !native::reserving_pays(file.fd)) return false;
    const std::uint64_t from = std::max(written, file.reserved_end);
    if (end <= from) return true;
    if (sys.reserve_space(file.fd, static_cast<off_t>(from), static_cast<off_t>(end - from)) != 0)
        return false;
    file.reserved_end = end;
    return true;
}

int place_result_file(result_file& file, placing how) {
    give_back_reserved_space(file);
    int error = 0;
    if (how == placing::replace) {
        keep_replaced_attributes(file);
        error = file.temporary.empty() ? replace_by_unnamed(file) : replace_by_named(file);
    } else
        error = file.temporary.empty() ? link_unnamed(file) : link_named(file);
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
