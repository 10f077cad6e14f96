// The text of the output lines: an abscissa and a slope.
#pragma once

#include <cstddef>
#include <string_view>

namespace cli {

enum class output_format {
    fields, // two 24-column number fields, as the dialogue's slope file
    csv,    // x,dydx with the shortest text that reads back as the same double
    tsv,    // the same with a tab
};

struct line_style {
    output_format format = output_format::fields;
    bool crlf = false;
};

// The most bytes one line takes, its line end included.
inline constexpr std::size_t max_line_bytes = 2 * 24 + 1 + 2;

// Writes the line of (x, slope) at `out` (at most max_line_bytes, not terminated) and returns
// the end of what it wrote.
char* format_line(double x, double slope, const line_style& style, char* out);

// The line that comes before the first one ("x,dydx" for csv), line end included; empty for
// the fields, which have no header.
std::string_view header_line(const line_style& style);

} // namespace cli
