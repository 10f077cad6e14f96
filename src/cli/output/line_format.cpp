// The pieces of the output lines: the shortest exact text of x or its time stamp, quoted
// texts, line ends, and the format that follows the input's separator.
#include "cli/output/line_format.h"

#include "cli/common/time_x.h"
#include "number/shortest_double.h"

#include <cstring>
#include <string>

namespace cli {

namespace {

// max_line_bytes keeps 24 bytes for every number, which write_shortest_double stores within.
static_assert(number::shortest_double_bytes <= 24);

// Searched by settled_style. Two separators share tsv: input split on blanks comes out with tabs,
// since no output format here separates with blanks alone except the fixed-width fields.
constexpr struct {
    separator sep;
    output_format format;
} formats_of_input[] = {
    {separator::comma, output_format::csv},
    {separator::semicolon, output_format::semicolons},
    {separator::tab, output_format::tsv},
    {separator::blanks, output_format::tsv},
};

// Only formats with a one-character separator have a row; field_separator answers a comma for the
// rest, so callers handle the fields format before asking.
constexpr struct {
    output_format format;
    char between;
} separators_of_output[] = {
    {output_format::csv, ','},
    {output_format::tsv, '\t'},
    {output_format::semicolons, ';'},
};

} // namespace

char* write_time_x(double x, const std::int64_t* exact, const line_style& style, char* out) {
    const number::epoch_time stamp =
        number::after_nanoseconds(style.x_origin, offset_of_x(x, exact));
    std::size_t length =
        style.x_format ? number::write_formatted_time(stamp, *style.x_format, style.x_offset, out)
                       : number::write_time_stamp(stamp, out);
    // A length of zero means the writer produced no stamp, so the number is written from the same
    // `out`.
    return length > 0 ? out + length : number::write_shortest_double(out, x);
}

// Only the number goes through in_style: a time stamp keeps its own punctuation even with a
// decimal comma.
char* write_x(double x, const std::int64_t* exact, const line_style& style, char* out) {
    return style.x_time ? write_time_x(x, exact, style, out)
                        : in_style(style, out, number::write_shortest_double(out, x));
}

char field_separator(output_format format) {
    for (const auto& row : separators_of_output)
        if (row.format == format) return row.between;
    return ',';
}

char* write_line_end(const line_style& style, char* out) {
    if (style.crlf) *out++ = '\r';
    *out++ = '\n';
    return out;
}

bool needs_quotes(std::string_view text, char between) {
    return text.find_first_of(std::string{between, '"', '\r', '\n'}) != std::string_view::npos;
}

char* write_in_quotes(std::string_view text, char* out) {
    *out++ = '"';
    for (char c : text) {
        // Doubling each quote gives the 2 x size + 2 bound: a"b, three bytes, becomes "a""b", six.
        if (c == '"') *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

char* write_text_field(std::string_view text, char between, char* out) {
    if (needs_quotes(text, between)) return write_in_quotes(text, out);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* write_key(std::string_view key, bool fields, char between, char* out) {
    // In the fields format a blank ends the key, so an unquoted blank or tab inside it would read
    // as a field boundary.
    const bool quoted =
        fields ? needs_quotes(key, ' ') || key.find('\t') != key.npos : needs_quotes(key, between);
    if (quoted) {
        out = write_in_quotes(key, out);
    } else {
        std::memcpy(out, key.data(), key.size());
        out += key.size();
    }
    *out++ = fields ? ' ' : between;
    return out;
}

char* room_for(std::vector<char>& out, std::size_t size, std::size_t most) {
    // Growing may move the storage, so pointers into `out` from before the call are invalid;
    // callers keep `size` as an offset and take out.data() afterwards. With 120 bytes held, 100
    // used and 50 wanted, 150 exceeds 120 and `out` becomes 300.
    if (out.size() < size + most) out.resize(2 * (size + most));
    return out.data() + size;
}

line_style settled_style(const line_style& style, separator sep, bool x_time,
                         number::epoch_time x_origin) {
    line_style settled = style;
    settled.x_time = x_time;
    settled.x_origin = x_origin;
    // An explicit format wins over the input's separator, but x_time and x_origin are set before
    // this return, so they apply either way.
    if (style.format != output_format::follow_input) return settled;
    for (const auto& row : formats_of_input)
        if (row.sep == sep) settled.format = row.format;
    return settled;
}

} // namespace cli
