// One line to standard error, in one write.
#include "textio/error_line.h"

#include "platform/files.h"

#include <algorithm>
#include <string>

namespace textio {

void write_error_line(std::string_view text, int within_ms) {
    char short_line[256];
    // Lives at function scope because `line` may point into its storage until the write below is
    // done.
    std::string long_line;
    char* line = short_line;
    // The `>=` leaves room for the line end: 255 bytes of text plus '\n' fill the array exactly,
    // and 256 already need the string.
    if (text.size() >= sizeof short_line) {
        long_line.resize(text.size() + 1);
        line = long_line.data();
    }
    std::copy(text.begin(), text.end(), line);
    line[text.size()] = '\n';
    std::size_t size = text.size() + 1;
    if (within_ms == no_time_limit)
        platform::write_bytes(platform::standard_error, line, size);
    else
        platform::write_within(platform::standard_error, line, size, within_ms);
}

} // namespace textio
