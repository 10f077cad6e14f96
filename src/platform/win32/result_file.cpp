// Result files on Windows: a hidden new file beside the result, marked for deletion as soon as
// it is made (so the system removes it whatever ends the process), unmarked and renamed into
// place through its own handle at the end, never over an existing name.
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

// Renames the open file to `path`, failing when the name is taken.
int rename_to(HANDLE h, const std::wstring& path) {
    std::size_t bytes = sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t);
    std::vector<unsigned char> storage(bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    info->ReplaceIfExists = FALSE;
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

} // namespace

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
    std::string head = path.substr(0, start), base = path.substr(start);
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

int place_result_file(result_file& file) {
    HANDLE h = handle_of(file.fd);
    std::optional<std::wstring> wide = to_wide(file.path);
    int error = !wide ? ERROR_INVALID_NAME : set_delete_on_close(h, false) ? 0 : last_error();
    if (error == 0) error = rename_to(h, *wide);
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
