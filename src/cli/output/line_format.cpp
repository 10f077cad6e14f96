// Output lines: the number fields of the dialogue's slope file, or the shortest exact text
// between separators.
#include "cli/output/line_format.h"

#include "cli/input/time_x.h"
#include "cli/output/number_field.h"
#include "number/shortest_double.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace cli {

namespace {

// max_line_bytes keeps 24 bytes for every number, which write_shortest_double stores within.
static_assert(number::shortest_double_bytes <= 24);

constexpr struct {
    separator sep;
    output_format format;
} formats_of_input[] = {
    {separator::comma, output_format::csv},
    {separator::semicolon, output_format::semicolons},
    {separator::tab, output_format::tsv},
    {separator::blanks, output_format::tsv},
};

constexpr struct {
    output_format format;
    char between;
} separators_of_output[] = {
    {output_format::csv, ','},
    {output_format::tsv, '\t'},
    {output_format::semicolons, ';'},
};

// The x of a time-stamped file as its time stamp; a number should it have none (never for
// an x that was read from one).
char* write_time_x(double x, const line_style& style, char* out) {
    const number::epoch_time stamp = stamp_of_x(style.x_origin, x);
    std::size_t length =
        style.x_format ? number::write_formatted_time(stamp, *style.x_format, style.x_offset, out)
                       : number::write_time_stamp(stamp, out);
    return length > 0 ? out + length : number::write_shortest_double(out, x);
}

// In the fields, a time stamp takes a field of 24 columns, right-aligned, or more when it is
// longer: a blank still ends it.
char* write_time_field(double x, const line_style& style, char* out) {
    char stamp[max_time_x_length + 24];
    const auto length = static_cast<std::size_t>(write_time_x(x, style, stamp) - stamp);
    const std::size_t width = std::max<std::size_t>(24, length + 1);
    std::memset(out, ' ', width - length);
    std::memcpy(out + width - length, stamp, length);
    return out + width;
}

} // namespace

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

line_style settled_style(const line_style& style, separator sep, bool x_time,
                         number::epoch_time x_origin) {
    line_style settled = style;
    settled.x_time = x_time;
    settled.x_origin = x_origin;
    if (style.format != output_format::follow_input) return settled;
    for (const auto& row : formats_of_input)
        if (row.sep == sep) settled.format = row.format;
    return settled;
}

char* format_line(double x, std::span<const double> estimates, const line_style& style, char* out) {
    const double scale = style.estimate_scale;
    if (style.format == output_format::fields) {
        if (style.x_time) {
            out = write_time_field(x, style, out);
        } else {
            write_number_field(x, out);
            out = in_style(style, out, out + 24);
        }
        for (double estimate : estimates) {
            write_number_field(estimate * scale, out);
            out = in_style(style, out, out + 24);
        }
        return write_line_end(style, out);
    }
    const char between = field_separator(style.format);
    out = style.x_time ? write_time_x(x, style, out)
                       : in_style(style, out, number::write_shortest_double(out, x));
    for (double estimate : estimates) {
        *out++ = between;
        out = in_style(style, out, number::write_shortest_double(out, estimate * scale));
    }
    return write_line_end(style, out);
}

std::string header_line(const line_style& style, std::span<const std::string_view> names) {
    if (style.format == output_format::fields) return {};
    std::string line = "x";
    for (std::string_view name : names) {
        const char between = field_separator(style.format);
        line.push_back(between);
        const std::size_t at = line.size();
        line.resize(at + 2 * name.size() + 2);
        line.resize(static_cast<std::size_t>(write_text_field(name, between, line.data() + at) -
                                             line.data()));
    }
    return line.append(style.crlf ? "\r\n" : "\n");
}

} // namespace cli
