// Console lines through the console's own UTF-16 calls.
#include "platform/win32/console_text.h"

#include "platform/win32/syscall_table.h"
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

namespace {
// The UTF-8 bytes of the console line read last that are not handed out yet. Only the tool's
// thread reads the console.
std::string pending;

constexpr DWORD console_read_units = 4096;
} // namespace

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    // The type test alone is not enough: the NUL device is a character file too, but it has no
    // console mode, so the second call fails for it.
    return sys.get_file_type(handle) == FILE_TYPE_CHAR && sys.get_console_mode(handle, &mode);
}

read_outcome read_console_text(HANDLE console, void* buffer, std::size_t count) {
    // The console is asked again only once the last line is used up, so leftover bytes go out
    // first and in order.
    if (pending.empty()) {
        std::wstring units(console_read_units, L'\0');
        DWORD got = 0;
        if (!sys.read_console(console, units.data(), console_read_units, &got, nullptr))
            return {0, static_cast<int>(GetLastError())};
        pending = to_utf8(std::wstring_view(units.data(), got));
    }
    // A 10-byte line read with a count of 4 goes out as 4, 4 and 2 bytes. An empty read leaves
    // nothing pending and returns 0, the end of input.
    std::size_t n = std::min(count, pending.size());
    std::memcpy(buffer, pending.data(), n);
    pending.erase(0, n);
    return {n, 0};
}

write_outcome write_console_text(HANDLE console, const char* bytes, std::size_t count) {
    std::optional<std::wstring> wide = to_wide(std::string_view(bytes, count));
    if (!wide) {
        DWORD put = 0;
        if (!sys.write_file(console, bytes, static_cast<DWORD>(count), &put, nullptr))
            return {0, static_cast<int>(GetLastError())};
        return {put, put == count ? 0 : ERROR_WRITE_FAULT};
    }
    std::size_t done = 0;
    while (done < wide->size()) {
        DWORD put = 0;
        // At most 32768 units go in one call: 40000 units are asked for as 32768, then the
        // remaining 7232.
        DWORD asked = static_cast<DWORD>(std::min<std::size_t>(wide->size() - done, 1 << 15));
        if (!sys.write_console(console, wide->data() + done, asked, &put, nullptr))
            return {0, static_cast<int>(GetLastError())};
        // Without progress the loop would never end.
        if (put == 0) return {0, ERROR_WRITE_FAULT};
        done += put;
    }
    // The count is in the caller's UTF-8 bytes, not in UTF-16 units, which can be fewer.
    return {count, 0};
}

} // namespace platform
