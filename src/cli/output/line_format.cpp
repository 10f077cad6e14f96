// Output lines: the number fields of the dialogue's slope file, or the shortest exact text
// between separators.
#include "cli/output/line_format.h"

#include "cli/output/number_field.h"
#include "number/shortest_double.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace cli {

namespace {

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

char between_of(output_format format) {
    for (const auto& row : separators_of_output)
        if (row.format == format) return row.between;
    return ',';
}

char* line_end(const line_style& style, char* out) {
    if (style.crlf) *out++ = '\r';
    *out++ = '\n';
    return out;
}

// The x of a time-stamped file as its time stamp; a number should it have none (never for
// an x that was read from one).
char* write_time_x(double x, char* out) {
    std::size_t length = number::write_time_stamp(x, out);
    return length > 0 ? out + length : number::write_shortest_double(out, x);
}

// In the fields, a time stamp takes a field of 24 columns, right-aligned, or more when it is
// longer: a blank still ends it.
char* write_time_field(double x, char* out) {
    char stamp[number::max_time_stamp_length + 1];
    const auto length = static_cast<std::size_t>(write_time_x(x, stamp) - stamp);
    const std::size_t width = std::max<std::size_t>(24, length + 1);
    std::memset(out, ' ', width - length);
    std::memcpy(out + width - length, stamp, length);
    return out + width;
}

// A header name between separators as RFC 4180 writes it: in quotes, its quotes doubled,
// when it holds the separator, a quote or a line end.
void append_name(std::string& line, std::string_view name, char between) {
    if (name.find_first_of(std::string{between, '"', '\r', '\n'}) == std::string_view::npos) {
        line.append(name);
        return;
    }
    line.push_back('"');
    for (char c : name)
        line.append(c == '"' ? 2 : 1, c);
    line.push_back('"');
}

} // namespace

line_style settled_style(const line_style& style, separator sep, bool x_time) {
    line_style settled = style;
    settled.x_time = x_time;
    if (style.format != output_format::follow_input) return settled;
    for (const auto& row : formats_of_input)
        if (row.sep == sep) settled.format = row.format;
    return settled;
}

char* format_line(double x, std::span<const double> estimates, const line_style& style, char* out) {
    const double scale = style.estimate_scale;
    if (style.format == output_format::fields) {
        if (style.x_time) {
            out = write_time_field(x, out);
        } else {
            write_number_field(x, out);
            out += 24;
        }
        for (double estimate : estimates) {
            write_number_field(estimate * scale, out);
            out += 24;
        }
        return line_end(style, out);
    }
    const char between = between_of(style.format);
    out = style.x_time ? write_time_x(x, out) : number::write_shortest_double(out, x);
    for (double estimate : estimates) {
        *out++ = between;
        out = number::write_shortest_double(out, estimate * scale);
    }
    return line_end(style, out);
}

std::string header_line(const line_style& style, std::span<const std::string_view> names) {
    if (style.format == output_format::fields) return {};
    std::string line = "x";
    for (std::string_view name : names) {
        line.push_back(between_of(style.format));
        append_name(line, name, between_of(style.format));
    }
    return line.append(style.crlf ? "\r\n" : "\n");
}

} // namespace cli
