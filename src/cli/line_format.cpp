// Output lines: the number field of the dialogue's slope file, or the shortest exact text.
#include "cli/line_format.h"

#include "cli/number_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cli {

namespace {

char* line_end(const line_style& style, char* out) {
    if (style.crlf) *out++ = '\r';
    *out++ = '\n';
    return out;
}

// The shortest text that reads back as `value`; 24 bytes at most ("-2.2250738585072014e-308").
// A NaN is "nan" whatever its sign bit, which the arithmetic sets as it happens to fall.
char* shortest(double value, char* out) {
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    return std::to_chars(out, out + 24, value).ptr;
}

} // namespace

char* format_line(double x, double slope, const line_style& style, char* out) {
    if (style.format == output_format::fields) {
        write_number_field(x, out);
        write_number_field(slope, out + 24);
        return line_end(style, out + 48);
    }
    out = shortest(x, out);
    *out++ = style.format == output_format::csv ? ',' : '\t';
    return line_end(style, shortest(slope, out));
}

std::string_view header_line(const line_style& style) {
    static constexpr std::string_view headers[2][2] = {{"x,dydx\n", "x,dydx\r\n"},
                                                       {"x\tdydx\n", "x\tdydx\r\n"}};
    if (style.format == output_format::fields) return {};
    return headers[style.format == output_format::tsv][style.crlf];
}

} // namespace cli
