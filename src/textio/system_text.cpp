// The platform's text for a code, or the fallback that names the code.
#include "textio/system_text.h"

#include "platform/files.h"

namespace textio {

std::string system_text(int code) {
    std::string text = platform::error_text(code);
    if (text.empty())
        text = "FormatMessage failed for sysmem message number " + std::to_string(code);
    return text;
}

} // namespace textio
