// The first lines of the input, given to the layout finder chunk by chunk until it settles.
#pragma once

#include "cli/input/input_layout.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace cli {

struct layout_lines {
    std::size_t parse_from = 0; // the first byte of the chunk that holds data lines
    std::int64_t lines = 0;     // lines of the chunk before it
    bool settled = false;       // the layout is known from here on
    std::optional<layout_problem> problem;
};

// Gives the lines of `chunk` (whole lines; the last may lack its LF only when `last`) to
// `finder`, the first being line `lines_before` + 1, until the layout settles or fails. With
// `last`, the end of the input is given too.
layout_lines take_layout_lines(layout_finder& finder, std::string_view chunk,
                               std::int64_t lines_before, bool last);

// Once the layout is settled and until x is decided: the lines of `lines` (whole lines from
// a line start) shown to the finder, up to the first whose x is not missing.
void look_for_first_x(layout_finder& finder, std::string_view lines);

} // namespace cli
