// Lines on standard error: the report lines, the platform's text line and the stack listing.
#pragma once

#include <string_view>

namespace textio {

inline constexpr int no_time_limit = -1;

// Writes `text` and a line end to standard error in one write, so that lines from two
// threads never mix. A line of up to 255 bytes is made without allocating, so a fault inside
// the allocator cannot keep a report line back. With `within_ms`, the write gives up after
// about that long (standard error a pipe that nobody reads).
void write_error_line(std::string_view text, int within_ms = no_time_limit);

} // namespace textio
