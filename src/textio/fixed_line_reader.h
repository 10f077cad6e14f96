// The fixed-width line reader: one whole line of text into a character field.
#pragma once

#include "textio/connection.h"

#include <span>

namespace textio {

// Fills every byte of `field` from the next record: the record's bytes as they stand,
// blank-padded, the rest of a longer line dropped. End of file ends the run with report 24.
void read_fixed_line(connection& c, std::span<char> field);

} // namespace textio
