// The text of the output lines: an abscissa, then one or more estimates (the slope today).
#pragma once

#include "cli/input/fields.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace cli {

enum class output_format {
    follow_input, // as the input separates its fields: csv, semicolons or tsv
    fields,       // 24-column number fields, as the dialogue's slope file
    csv,          // x,dydx with the shortest text that reads back as the same double
    tsv,          // the same with a tab
    semicolons,   // the same with a semicolon
};

struct line_style {
    output_format format = output_format::follow_input;
    bool crlf = false;
};

// The style that `style` comes to for an input that separates its fields with `sep`.
line_style settled_style(const line_style& style, separator sep);

// The most bytes one line of x and `estimates` numbers takes, its line end included.
constexpr std::size_t max_line_bytes(std::size_t estimates) {
    return (1 + estimates) * 24 + estimates + 2;
}

// Writes the line of x and `estimates` in a settled style at `out` (at most
// max_line_bytes(estimates.size()), not terminated) and returns the end of what it wrote.
char* format_line(double x, std::span<const double> estimates, const line_style& style, char* out);

// The line that comes before the first one in a settled style ("x,dydx" for csv, the names
// after x being `names`), line end included; empty for the fields, which have no header.
std::string header_line(const line_style& style, std::span<const std::string_view> names);

} // namespace cli
