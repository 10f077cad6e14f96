// The chunk parser on a text with a layout of its separator and its x and y columns alone,
// as the parser's tests set it.
#pragma once

#include "cli/input/chunk_parser.h"

#include <string_view>

inline cli::parsed_chunk parse_text(std::string_view text, cli::separator sep,
                                    std::size_t x_column = 0, std::size_t y_column = 1) {
    cli::input_layout layout;
    layout.sep = sep;
    layout.x_column = x_column;
    layout.y_column = y_column;
    cli::parsed_chunk out;
    cli::parse_chunk(text, layout, out);
    return out;
}
