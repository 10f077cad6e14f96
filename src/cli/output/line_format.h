// The text of the output lines: an abscissa, then one or more estimates (the slope today).
#pragma once

#include "cli/input/fields.h"
#include "number/epoch_time.h"
#include "number/time_format.h"
#include "number/time_stamp_writer.h"

#include <cstddef>
#include <memory>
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
    bool x_time = false; // x is written as a time stamp, x_origin and x nanoseconds
    number::epoch_time x_origin;
    std::shared_ptr<const number::time_format> x_format; // its format; ISO 8601 in UTC for none
    int x_offset = 0;                                    // the zone x_format writes
    double estimate_scale = 1;  // every estimate (and standard error) times this: --per
    bool decimal_comma = false; // --decimal-comma: numbers with a comma, except in csv
};

// The number just written in [from, to) with a decimal comma where the style has one.
inline char* in_style(const line_style& style, char* from, char* to) {
    if (style.decimal_comma && style.format != output_format::csv)
        for (char* at = from; at != to; ++at)
            if (*at == '.') *at = ',';
    return to;
}

// The style that `style` comes to for an input that separates its fields with `sep`, whose x
// are time stamps after `x_origin` when `x_time`.
line_style settled_style(const line_style& style, separator sep, bool x_time,
                         number::epoch_time x_origin = {});

// The most characters of an x written as a time stamp (a longer --time-format is refused).
inline constexpr std::size_t max_time_x_length = 64;
static_assert(number::max_exact_time_stamp_length <= max_time_x_length);

// The most bytes one line of x and `estimates` numbers takes, its line end included.
constexpr std::size_t max_line_bytes(std::size_t estimates, bool x_time = false) {
    return (x_time ? max_time_x_length + 1 : 24) + estimates * 25 + 2;
}

// Writes the line of x and `estimates` in a settled style at `out` (within
// max_line_bytes(estimates.size(), style.x_time), not terminated) and returns the end of the
// line. Bytes after its end may be changed too, within those max_line_bytes (the numbers are
// stored in whole words).
char* format_line(double x, std::span<const double> estimates, const line_style& style, char* out);

// The character between the fields of a settled csv, tsv or semicolons format.
char field_separator(output_format format);

// The style's line end at `out`; returns the end of what it wrote.
char* write_line_end(const line_style& style, char* out);

// Whether `text` between fields separated by `between` needs quotes: it holds the separator,
// a quote or a line end.
bool needs_quotes(std::string_view text, char between);

// `text` in double quotes, its quotes doubled, as RFC 4180 writes it, at `out` (at most
// 2 x its size + 2 bytes); returns the end of what it wrote.
char* write_in_quotes(std::string_view text, char* out);

// `text` as a field between `between`s: as it is, or in quotes where needs_quotes says so.
char* write_text_field(std::string_view text, char between, char* out);

// The line that comes before the first one in a settled style ("x,dydx" for csv, the names
// after x being `names`), line end included; empty for the fields, which have no header. A
// name holding the separator, a quote or a line end is quoted as RFC 4180 quotes it.
std::string header_line(const line_style& style, std::span<const std::string_view> names);

} // namespace cli
