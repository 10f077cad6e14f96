// UTF-8 and UTF-16 through the system's own conversions.
#include "platform/win32/wide_text.h"

#include "platform/win32/windows_api.h"
#include <climits>

namespace platform {

// Both directions convert in two passes, the first with no buffer to learn the length and the
// second to fill a string of exactly that size.
std::optional<std::wstring> to_wide(std::string_view text) {
    // The system call fails on a size of zero, so without this empty text would pass for invalid
    // UTF-8.
    if (text.empty()) return std::wstring();
    if (text.size() > INT_MAX) return std::nullopt;
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string to_utf8(std::wstring_view text) {
    // Unlike to_wide, failure and empty input give the same empty string here.
    if (text.empty() || text.size() > INT_MAX) return {};
    int size = static_cast<int>(text.size());
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

} // namespace platform
