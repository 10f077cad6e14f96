// Windows file services: CreateFileW with share modes for the opens, one WriteFile call per
// line, the full-path rule and message texts of the system. Every call goes through the
// swappable system-call table.
#include "platform/files.h"

#include "platform/win32/console_text.h"
#include "platform/win32/stream_table.h"
#include "platform/win32/syscall_table.h"
#include "platform/win32/wide_text.h"

#include <algorithm>

namespace platform {

namespace {

// Others may read a file the tool has open, never write it.
constexpr DWORD share_mode = FILE_SHARE_READ;

// No single read or write asks for more than this, so the count fits a DWORD.
constexpr std::size_t transfer_limit = 1u << 30;

// The access that opens a file for reading, and for writing too when `writable`.
DWORD access_for(bool writable) {
    return GENERIC_READ | (writable ? GENERIC_WRITE : 0);
}

open_outcome open_file(const char* path, DWORD access, DWORD creation) {
    std::optional<std::wstring> wide = to_wide(path);
    if (!wide) return {-1, ERROR_INVALID_NAME};
    HANDLE h = sys.create_file(wide->c_str(), access, share_mode, nullptr, creation,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {-1, static_cast<int>(GetLastError())};
    int fd = add_stream(h);
    if (fd < 0) {
        sys.close_handle(h);
        return {-1, ERROR_TOO_MANY_OPEN_FILES};
    }
    return {fd, 0};
}

int last_error_or(int fallback) {
    DWORD error = GetLastError();
    return error != 0 ? static_cast<int>(error) : fallback;
}

bool move_position(HANDLE h, long long offset, DWORD method, long long* at = nullptr) {
    LARGE_INTEGER distance{}, position{};
    distance.QuadPart = offset;
    if (!sys.set_file_pointer_ex(h, distance, &position, method)) return false;
    if (at != nullptr) *at = position.QuadPart;
    return true;
}

std::string from_wide_call(DWORD (*call)(DWORD size, LPWSTR buffer, const wchar_t* name),
                           const wchar_t* name) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = call(static_cast<DWORD>(buffer.size()), buffer.data(), name);
        if (length == 0) return {};
        if (length < buffer.size()) return to_utf8(std::wstring_view(buffer.data(), length));
        buffer.resize(length); // too small: `length` counts the terminating NUL as well
    }
}

// A write handed to a thread of its own, so that the caller can stop waiting for it. The
// bytes are the write's own copy: a write given up keeps them until it ends.
struct handed_write {
    int fd;
    std::string bytes;
    HANDLE done;
    int error = 0;
};

DWORD WINAPI make_handed_write(void* data) {
    auto* write = static_cast<handed_write*>(data);
    write->error = write_bytes(write->fd, write->bytes.data(), write->bytes.size());
    SetEvent(write->done);
    return 0;
}
} // namespace

open_outcome open_existing(const char* path, bool writable) {
    return open_file(path, access_for(writable), OPEN_EXISTING);
}

open_outcome create_new(const char* path, bool writable) {
    return open_file(path, access_for(writable), CREATE_NEW);
}

// Opening a folder as a file is refused by the system itself, as access denied.
open_outcome open_for_reading(const char* path) {
    return open_file(path, GENERIC_READ, OPEN_EXISTING);
}

open_outcome open_for_writing(const char* path) {
    return open_file(path, GENERIC_WRITE, OPEN_EXISTING);
}

namespace {
bool ordinary_identity(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
    return sys.get_file_type(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool same_ordinary(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    return ordinary_identity(a, one) && ordinary_identity(b, other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}
} // namespace

bool same_ordinary_file(int fd, int other_fd) {
    return same_ordinary(handle_of(fd), handle_of(other_fd));
}

bool same_ordinary_file(int fd, const char* path) {
    std::optional<std::wstring> wide = to_wide(path);
    if (!wide) return false;
    // No access asked: the attributes can be read while others write the file.
    HANDLE h =
        sys.create_file(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool same = same_ordinary(handle_of(fd), h);
    sys.close_handle(h);
    return same;
}

bool names_folder(const char* path) {
    std::optional<std::wstring> wide = to_wide(path);
    if (!wide) return false;
    DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int close_file(int fd) {
    HANDLE h = remove_stream(fd);
    if (h == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
    return sys.close_handle(h) ? 0 : last_error_or(ERROR_INVALID_HANDLE);
}

read_outcome read_bytes(int fd, void* buffer, std::size_t count) {
    HANDLE h = handle_of(fd);
    if (is_console_stream(fd)) return read_console_text(h, buffer, count);
    DWORD got = 0;
    DWORD asked = static_cast<DWORD>(std::min(count, transfer_limit));
    if (sys.read_file(h, buffer, asked, &got, nullptr)) return {got, 0};
    DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return {0, 0};
    return {0, static_cast<int>(error)};
}

write_outcome write_all(int fd, const void* buffer, std::size_t count) {
    const char* bytes = static_cast<const char*>(buffer);
    HANDLE h = handle_of(fd);
    if (is_console_stream(fd)) return write_console_text(h, bytes, count);
    std::size_t written = 0;
    while (written < count) {
        DWORD put = 0;
        DWORD asked = static_cast<DWORD>(std::min(count - written, transfer_limit));
        if (!sys.write_file(h, bytes + written, asked, &put, nullptr))
            return {written, last_error_or(ERROR_WRITE_FAULT)};
        if (put == 0) return {written, ERROR_WRITE_FAULT}; // no progress would loop for ever
        written += put;
    }
    return {written, 0};
}

int write_bytes(int fd, const void* buffer, std::size_t count) {
    return write_all(fd, buffer, count).error;
}

// One write a part: the system has no gathered write for every kind of handle.
int write_gathered(int fd, std::span<const std::string_view> parts) {
    for (std::string_view part : parts.first(std::min(parts.size(), gathered_parts)))
        if (int error = write_bytes(fd, part.data(), part.size()); error != 0) return error;
    return 0;
}

int write_within(int fd, const void* buffer, std::size_t count, int milliseconds) {
    // Only a pipe may keep a write waiting for ever (a file or a console takes it at once).
    // The write is made on a thread of its own, which is left to itself when the time is up:
    // not every pipe's write can be cancelled (one of an emulation's host system, for one).
    if (sys.get_file_type(handle_of(fd)) != FILE_TYPE_PIPE) return write_bytes(fd, buffer, count);
    auto* write = new handed_write{fd, std::string(static_cast<const char*>(buffer), count),
                                   CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE writer = write->done != nullptr
                        ? CreateThread(nullptr, 64 * 1024, make_handed_write, write, 0, nullptr)
                        : nullptr;
    if (writer == nullptr) {
        if (write->done != nullptr) CloseHandle(write->done);
        delete write;
        return write_bytes(fd, buffer, count);
    }
    CloseHandle(writer);
    DWORD waited = WaitForSingleObject(write->done, static_cast<DWORD>(std::max(milliseconds, 0)));
    if (waited != WAIT_OBJECT_0) return ERROR_TIMEOUT; // the write keeps its copy
    int error = write->error;
    CloseHandle(write->done);
    delete write;
    return error;
}

int cut_back(int fd, std::size_t count) {
    HANDLE h = handle_of(fd);
    long long end = 0;
    if (!move_position(h, 0, FILE_CURRENT, &end)) return last_error_or(ERROR_SEEK);
    if (static_cast<unsigned long long>(end) < count) return ERROR_NEGATIVE_SEEK;
    if (!move_position(h, end - static_cast<long long>(count), FILE_BEGIN))
        return last_error_or(ERROR_SEEK);
    return sys.set_end_of_file(h) ? 0 : last_error_or(ERROR_WRITE_FAULT);
}

int seek_relative(int fd, long long offset) {
    return move_position(handle_of(fd), offset, FILE_CURRENT) ? 0 : last_error_or(ERROR_SEEK);
}

bool is_terminal(int fd) {
    return is_console_stream(fd);
}

bool is_seekable(int fd) {
    HANDLE h = handle_of(fd);
    return sys.get_file_type(h) == FILE_TYPE_DISK && move_position(h, 0, FILE_CURRENT);
}

bool is_directory(int fd) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(handle_of(fd), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

unsigned open_closed_standard_streams() {
    // Input for reading (it ends at once); output for reading only, so that a write on it is
    // refused and reported; error for writing, where the reports vanish.
    constexpr DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    constexpr DWORD access[] = {GENERIC_READ, GENERIC_READ, GENERIC_WRITE};
    unsigned closed = 0;
    for (int fd = standard_input; fd <= standard_error; ++fd) {
        HANDLE h = sys.get_std_handle(which[fd]);
        if (h != nullptr && h != INVALID_HANDLE_VALUE) continue;
        closed |= 1u << fd;
        HANDLE null = sys.create_file(L"NUL", access[fd], FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
        if (null != INVALID_HANDLE_VALUE) SetStdHandle(which[fd], null);
    }
    return closed;
}

// The share modes of the opens already keep writers out: there is nothing to lock.
int lock_shared(int) {
    return 0;
}
int lock_exclusive(int) {
    return 0;
}

std::string current_directory() {
    return from_wide_call([](DWORD size, LPWSTR buffer,
                             const wchar_t*) { return sys.get_current_directory(size, buffer); },
                          nullptr);
}

std::string absolute_path(std::string_view name) {
    std::optional<std::wstring> wide = to_wide(name);
    if (!wide || wide->empty()) return std::string(name);
    std::string path = from_wide_call(
        [](DWORD size, LPWSTR buffer, const wchar_t* typed) {
            return sys.get_full_path_name(typed, size, buffer, nullptr);
        },
        wide->c_str());
    return path.empty() ? std::string(name) : path;
}

refusal_kind classify_refusal(int code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return refusal_kind::not_found;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return refusal_kind::denied;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return refusal_kind::exists;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return refusal_kind::bad_name;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_DEVICE:
        return refusal_kind::no_device;
    case ERROR_TOO_MANY_OPEN_FILES:
        return refusal_kind::too_many_files;
    case ERROR_BROKEN_PIPE:
        return refusal_kind::broken_pipe;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return refusal_kind::no_memory;
    default:
        return refusal_kind::other;
    }
}

int refusal_code(refusal_kind kind) {
    constexpr struct {
        refusal_kind kind;
        DWORD code;
    } codes[] = {
        {refusal_kind::not_found, ERROR_FILE_NOT_FOUND},
        {refusal_kind::denied, ERROR_ACCESS_DENIED},
        {refusal_kind::exists, ERROR_FILE_EXISTS},
        {refusal_kind::bad_name, ERROR_INVALID_NAME},
        {refusal_kind::no_device, ERROR_DEV_NOT_EXIST},
        {refusal_kind::too_many_files, ERROR_TOO_MANY_OPEN_FILES},
        {refusal_kind::broken_pipe, ERROR_BROKEN_PIPE},
        {refusal_kind::no_memory, ERROR_NOT_ENOUGH_MEMORY},
        {refusal_kind::other, ERROR_GEN_FAILURE},
    };
    for (const auto& row : codes)
        if (row.kind == kind) return static_cast<int>(row.code);
    return ERROR_GEN_FAILURE;
}

bool has_folder_part(std::string_view name) {
    return name.find_first_of("/\\:") != std::string_view::npos;
}

std::string device_path(std::string_view word) {
    // Every device word is the system's own: it answers for the devices it has.
    return std::string(word);
}

std::string error_text(int code) {
    wchar_t* text = nullptr;
    DWORD flags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    DWORD length = FormatMessageW(flags, nullptr, static_cast<DWORD>(code), 0,
                                  reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring_view message(text != nullptr ? text : L"", text != nullptr ? length : 0);
    // The system's texts end with a line end, sometimes after a blank: one line is ours.
    while (!message.empty() &&
           (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.remove_suffix(1);
    std::string utf8 = to_utf8(message);
    LocalFree(text);
    return utf8;
}

} // namespace platform
