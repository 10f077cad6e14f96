// Writing the lines of a line plan. x is written by format_line itself (a line of no
// estimate, its line end cut off), so that x has one text in every kind of line. A key that
// holds the separator, a quote or a line end is quoted as CSV quotes (its quotes doubled);
// in the fields format the key comes first, followed by one blank, quoted so when it holds a
// blank, a tab, a quote or a line end.
#include "cli/output/row_lines.h"

#include "cli/output/number_field.h"
#include "number/shortest_double.h"

#include <cmath>
#include <cstring>

namespace cli {

namespace {

// The key and what follows it at `out` (at most 2 x its size + 3 bytes). In the fields format
// a blank follows it, so a blank or a tab in it needs quotes too.
char* write_key(std::string_view key, bool fields, char between, char* out) {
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

struct line_shape {
    const line_style& style;
    bool fields;
    char between;
};

char* write_line(const planned_line& line, std::span<const double> row,
                 std::span<const char> present, const line_shape& shape, char* out) {
    if (line.key != nullptr) out = write_key(*line.key, shape.fields, shape.between, out);
    out = format_line(line.x, {}, shape.style, out) - (shape.style.crlf ? 2 : 1);
    for (std::size_t f = 0; f < row.size(); ++f) {
        if (shape.fields) {
            write_number_field(present[f] ? row[f] * shape.style.estimate_scale : std::nan(""),
                               out);
            out = in_style(shape.style, out, out + 24);
            continue;
        }
        *out++ = shape.between;
        if (present[f])
            out = in_style(shape.style, out,
                           number::write_shortest_double(out, row[f] * shape.style.estimate_scale));
    }
    return write_line_end(shape.style, out);
}

} // namespace

std::string key_field(const line_style& style, std::string_view key) {
    std::string field(2 * key.size() + 3, '\0');
    const bool fields = style.format == output_format::fields;
    char* end = write_key(key, fields, fields ? ' ' : field_separator(style.format), field.data());
    field.resize(static_cast<std::size_t>(end - field.data()));
    return field;
}

std::string keyed_header_line(const line_style& style, std::string_view key_name,
                              std::span<const std::string_view> names) {
    if (style.format == output_format::fields) return {};
    return key_field(style, key_name) + header_line(style, names);
}

std::size_t row_lines(const line_plan& plan, const line_style& style, estimate_space& space,
                      std::vector<char>& out) {
    space.unsettled = 0;
    if (plan.lines.empty()) return 0;
    const bool errors = !plan.batches.empty() && plan.batches[0].request.errors;
    std::vector<std::size_t> starts;
    std::size_t total = 0;
    for (const fit::ring_batch& batch : plan.batches) {
        starts.push_back(total);
        total += static_cast<std::size_t>(batch.centres.size());
    }
    space.values.resize(total);
    space.errors.resize(errors ? total : 0);
    for (std::size_t b = 0; b < plan.batches.size(); ++b) {
        const auto n = static_cast<std::size_t>(plan.batches[b].centres.size());
        std::span<double> value(space.values.data() + starts[b], n);
        std::span<double> error;
        if (errors) error = {space.errors.data() + starts[b], n};
        space.unsettled += fit::estimate_batch(plan.batches[b], value, error, 1);
    }
    const std::size_t per_line = plan.y_columns * (errors ? 2 : 1);
    space.row.resize(per_line);
    std::vector<char> present(per_line);
    const bool fields = style.format == output_format::fields;
    const line_shape shape{style, fields, fields ? ' ' : field_separator(style.format)};
    std::size_t size = 0;
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        const planned_line& line = plan.lines[i];
        for (std::size_t k = 0, f = 0; k < plan.y_columns; ++k) {
            const line_column& column = plan.columns[i * plan.y_columns + k];
            const bool has = column.batch >= 0;
            const std::size_t at = has ? starts[static_cast<std::size_t>(column.batch)] +
                                             static_cast<std::size_t>(column.offset)
                                       : 0;
            present[f] = has;
            space.row[f++] = has ? space.values[at] : 0;
            if (!errors) continue;
            present[f] = has;
            space.row[f++] = has ? space.errors[at] : 0;
        }
        const std::size_t most =
            max_line_bytes(per_line, style.x_time) + (line.key ? 2 * line.key->size() + 4 : 0);
        if (out.size() < size + most) out.resize(2 * (size + most));
        size = static_cast<std::size_t>(
            write_line(line, space.row, present, shape, out.data() + size) - out.data());
    }
    return size;
}

} // namespace cli
