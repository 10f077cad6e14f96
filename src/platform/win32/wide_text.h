// File names between the tool's UTF-8 bytes and the UTF-16 of the Windows calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The UTF-16 form of a UTF-8 text; nothing when the bytes are no valid UTF-8.
std::optional<std::wstring> to_wide(std::string_view text);

// The UTF-8 form of a UTF-16 text (an unpaired surrogate becomes U+FFFD).
std::string to_utf8(std::wstring_view text);

} // namespace platform
