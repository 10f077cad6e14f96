// Diagnostics as a terminal shows them: the bytes of the data that would act on it (ESC
// sequences, NUL, other control bytes) written as escapes instead.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// `text` with each control byte (0x00 to 0x1F and 0x7F) escaped: \0, \t, \n, \r, and \xHH for
// the others (ESC is \x1b); so are the bytes that are no part of well-formed UTF-8 and those
// of the controls U+0080 to U+009F, each as \xHH. Every other character stays as it is.
std::string escaped_controls(std::string_view text);

} // namespace cli
