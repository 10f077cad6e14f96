// Output lines: the number fields of the dialogue's slope file, or the shortest exact text
// between separators.
#include "cli/output/line_format.h"

#include "cli/output/number_field.h"
#include "number/shortest_double.h"

namespace cli {

namespace {

// A format that follows the input is first settled through this table; lines and header then both
// take their separator from the second table, which keeps them in agreement. The fixed-width
// fields use no separator and get no header. Settling must come first, since an unsettled format
// would fall back to commas.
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

} // namespace

line_style settled_style(const line_style& style, separator sep) {
    // A format chosen explicitly wins over whatever separates the input's fields.
    if (style.format != output_format::follow_input) return style;
    // Only the format is replaced in the copy, so the choice of line end carries over.
    line_style settled = style;
    for (const auto& row : formats_of_input)
        if (row.sep == sep) settled.format = row.format;
    return settled;
}

char* format_line(double x, std::span<const double> estimates, const line_style& style, char* out) {
    if (style.format == output_format::fields) {
        // Each number fills exactly 24 characters, so x and two estimates take 72 before the line
        // end.
        write_number_field(x, out);
        out += 24;
        for (double estimate : estimates) {
            write_number_field(estimate, out);
            out += 24;
        }
        return line_end(style, out);
    }
    const char between = between_of(style.format);
    // Each call returns the end of its text, where the next separator or the line end goes.
    out = number::write_shortest_double(out, x);
    for (double estimate : estimates) {
        *out++ = between;
        out = number::write_shortest_double(out, estimate);
    }
    return line_end(style, out);
}

std::string header_line(const line_style& style, std::span<const std::string_view> names) {
    if (style.format == output_format::fields) return {};
    std::string line = "x";
    for (std::string_view name : names)
        line.append(1, between_of(style.format)).append(name);
    return line.append(style.crlf ? "\r\n" : "\n");
}

} // namespace cli
