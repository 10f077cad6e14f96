// The style of the output lines and the pieces every printer writes them with: x as a number
// or a time stamp, a text in quotes, the line end.
#pragma once

#include "cli/common/separator.h"
#include "number/epoch_time.h"
#include "number/time_format.h"
#include "number/time_stamp_writer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class output_format {
    follow_input, // as the input separates its fields: csv, semicolons or tsv
    fields,       // 24-column number fields, as the dialogue's slope file
    csv,          // x,dydx with the shortest text that reads back as the same double
    tsv,          // the same with a tab
    semicolons,   // the same with a semicolon
    json,         // JSON Lines: one object a line, the csv header's names as its keys
};

struct line_style {
    output_format format = output_format::follow_input;
    bool crlf = false;
    bool x_time = false; // x is written as a time stamp, x_origin and x nanoseconds
    number::epoch_time x_origin;
    std::shared_ptr<const number::time_format> x_format; // its format; ISO 8601 in UTC for none
    int x_offset = 0;                                    // the zone x_format writes
    double estimate_scale = 1;  // every estimate (and standard error) times this: --per
    bool decimal_comma = false; // --decimal-comma: numbers with a comma, except in csv and json
};

// The number just written in [from, to) with a decimal comma where the style has one.
inline char* in_style(const line_style& style, char* from, char* to) {
    if (style.decimal_comma && style.format != output_format::csv &&
        style.format != output_format::json)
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

// x as its time stamp in the style (within max_time_x_length), from its exact count where
// `exact` gives one (common/time_x.h); a number should it have none (never for an x that was
// read from one).
char* write_time_x(double x, const std::int64_t* exact, const line_style& style, char* out);

// x between separators: its time stamp, or its shortest text in the style.
char* write_x(double x, const std::int64_t* exact, const line_style& style, char* out);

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

} // namespace cli

namespace cli {

// A key and what follows it at `out` (at most 2 x its size + 3 bytes): between separators,
// its separator, quoted as write_text_field quotes; in the fields format a blank, so quoted
// when it holds a blank or a tab too.
char* write_key(std::string_view key, bool fields, char between, char* out);

// Room for `most` more bytes after the first `size` of `out` (doubled as it grows, so that
// a batch of lines grows it a few times at most); returns where they go.
char* room_for(std::vector<char>& out, std::size_t size, std::size_t most);

} // namespace cli
