// The fixed-width line reader: one whole line of text into a character field.
#pragma once

#include "textio/connection.h"

#include <span>

namespace textio {

// Ends a field whose line was longer than the field. A record never holds a line feed, so the
// mark cannot come from the line itself, and a name read so is refused, never used cut.
inline constexpr char line_too_long_mark = '\n';

// Fills every byte of `field` from the next record: the record's bytes as they stand,
// blank-padded. A longer line fills the field but for its last byte, which takes the mark
// above; the rest of the line is dropped. End of file ends the run with report 24.
void read_fixed_line(connection& c, std::span<char> field);

} // namespace textio
