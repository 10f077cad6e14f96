// Result files on Windows: a hidden new file beside the result, marked for deletion as soon as
// it is made (so the system removes it whatever ends the process), unmarked and renamed into
// place through its own handle at the end, over an existing name only when asked to.
#include "platform/result_file.h"

#include "platform/win32/stream_table.h"
#include "platform/win32/syscall_table.h"
#include "platform/win32/wide_text.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace platform {

namespace {

int last_error() {
    DWORD error = GetLastError();
    return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

bool set_delete_on_close(HANDLE h, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition);
}

// Renames the open file to `path`, failing when the name is taken unless `replace`.
int rename_to(HANDLE h, const std::wstring& path, bool replace) {
    std::size_t bytes = sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t);
    std::vector<unsigned char> storage(bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, path.data(), info->FileNameLength);
    if (SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(bytes))) return 0;
    return last_error();
}

std::size_t name_start(const std::string& path) {
    std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? 0 : separator + 1;
}

// The bytes a hidden name adds to the result's own: a dot before it, a dot and eight digits.
constexpr std::size_t hidden_name_extra = 10;

// The result's name cut to `most` bytes, never inside a UTF-8 character.
std::string cut_name(std::string name, std::size_t most) {
    if (name.size() <= most) return name;
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

} // namespace

name_check check_result_name(const char* path) {
    std::optional<std::wstring> wide = to_wide(path);
    if (!wide) return {name_use::free, ERROR_INVALID_NAME};
    // No access asked: only what the name stands for is looked at.
    HANDLE h =
        sys.create_file(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return {name_use::free, 0};
        return {name_use::free, static_cast<int>(error)};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool disk = sys.get_file_type(h) == FILE_TYPE_DISK;
    bool folder = disk && GetFileInformationByHandle(h, &info) &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    sys.close_handle(h);
    return {disk && !folder ? name_use::ordinary_file : name_use::other, 0};
}

// The component limit of the file systems Windows has, in UTF-16 units; a UTF-8 byte is at
// most one of them.
std::size_t name_length_limit(const std::string&) {
    return 255;
}

bool name_taken(const char* path) {
    std::optional<std::wstring> wide = to_wide(path);
    if (!wide) return false;
    if (GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

int begin_result_file(const std::string& path, result_file& file) {
    file = result_file{};
    file.path = path;
    std::size_t start = name_start(path);
    std::string head = path.substr(0, start);
    std::string base = cut_name(path.substr(start), name_length_limit(path) - hidden_name_extra);
    auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        unsigned long long tag = (seed + attempt * 0x9E3779B97F4A7C15ULL) ^ GetCurrentProcessId();
        std::string name = head + "." + base + "." + std::to_string(tag % 100000000);
        std::optional<std::wstring> wide = to_wide(name);
        if (!wide) return ERROR_INVALID_NAME;
        HANDLE h = sys.create_file(wide->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            return static_cast<int>(error);
        }
        if (!set_delete_on_close(h, true)) {
            int error = last_error();
            sys.close_handle(h);
            DeleteFileW(wide->c_str());
            return error;
        }
        file.fd = add_stream(h);
        if (file.fd < 0) {
            sys.close_handle(h);
            return ERROR_TOO_MANY_OPEN_FILES;
        }
        file.temporary = std::move(name);
        return 0;
    }
    return ERROR_FILE_EXISTS;
}

// No space is reserved ahead here: what it gains was measured on Linux file systems only.
bool reserve_result_space(result_file&, std::uint64_t, std::uint64_t) {
    return false;
}

int place_result_file(result_file& file, placing how) {
    HANDLE h = handle_of(file.fd);
    std::optional<std::wstring> wide = to_wide(file.path);
    int error = !wide ? ERROR_INVALID_NAME : set_delete_on_close(h, false) ? 0 : last_error();
    if (error == 0) error = rename_to(h, *wide, how == placing::replace);
    if (error == 0) {
        // The file is in place and no longer the temporary: only the hidden mark is left.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
        file.temporary.clear();
    } else {
        set_delete_on_close(h, true);
    }
    sys.close_handle(remove_stream(file.fd));
    file.fd = -1;
    if (error != 0) discard_result_file(file);
    return error;
}

void discard_result_file(result_file& file) {
    if (file.fd >= 0) {
        HANDLE h = remove_stream(file.fd);
        set_delete_on_close(h, true);
        sys.close_handle(h);
    }
    file.fd = -1;
    file.temporary.clear(); // deleted as its last handle closed
}

} // namespace platform
