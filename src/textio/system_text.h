// The platform's own text for a refusal code, with the one text that stands in for it where
// the platform has none.
#pragma once

#include <string>

namespace textio {

// The platform's message for `code`, or "FormatMessage failed for sysmem message number N"
// when it has none.
std::string system_text(int code);

} // namespace textio
