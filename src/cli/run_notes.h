// The closing note of a command-line run that went through: why it wrote no line, the lines
// and values it left out as missing, the robust windows that did not settle.
#pragma once

#include "cli/options.h"

#include <cstdint>
#include <string>

namespace cli {

// What the run counted on its way, for its closing note.
struct run_tally {
    std::int64_t points = 0;      // points sequenced
    std::int64_t missing_x = 0;   // lines left out for a missing x
    std::int64_t missing_y = 0;   // y values left out as missing
    std::int64_t missing_key = 0; // lines left out for an empty key
    std::int64_t unsettled = 0;   // robust windows that did not settle
    bool lines_written = false;
};

// The note without the input's name; empty when there is nothing to say.
std::string closing_note(const run_tally& tally, const options& chosen);

} // namespace cli
