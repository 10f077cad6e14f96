// The one door from the command line to the 24-column number field of the dialogue, so that
// its lines are the same bytes.
#pragma once

#include "number/double_field.h"

namespace cli {

// Writes exactly 24 characters at `out`.
inline void write_number_field(double value, char* out) {
    number::double_field(value, out);
}

} // namespace cli
