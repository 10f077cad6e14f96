// A line's fields for several y columns: the wanted fields found in one pass, then converted.
#include "cli/input/several_columns.h"

#include "number/strict_double.h"

#include <algorithm>

namespace cli {

namespace {

std::size_t place_of(const std::vector<std::size_t>& sorted, std::size_t column) {
    return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), column) -
                                    sorted.begin());
}

} // namespace

several_columns::several_columns(const input_layout& layout) {
    sorted = layout.more_y_columns;
    sorted.push_back(layout.x_column);
    sorted.push_back(layout.y_column);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    x_at = {place_of(sorted, layout.x_column)};
    y_at = {place_of(sorted, layout.y_column)};
    for (std::size_t column : layout.more_y_columns)
        y_at.push_back(place_of(sorted, column));
    texts.resize(sorted.size());
    values.resize(sorted.size());
}

several_outcome parse_several(std::string_view line, const input_layout& layout,
                              several_columns& columns, double& x, std::vector<double>& ys) {
    line = without_cr(line);
    if (is_skipped_line(line)) return {};
    std::string_view field;
    std::size_t at = 0, column = 0, found = 0;
    const std::size_t last = columns.sorted.back();
    for (; column <= last && next_field(line, layout.sep, at, field); ++column)
        if (found < columns.sorted.size() && columns.sorted[found] == column)
            columns.texts[found++] = field;
    for (std::size_t k = 0; k < columns.sorted.size(); ++k) {
        const std::size_t wanted = columns.sorted[k];
        if (k >= found) return {false, point_error{point_fault::too_few_fields, 0, wanted + 1, {}}};
        auto outcome = number::strict_double(columns.texts[k], columns.values[k]);
        if (outcome != number::strict_outcome::ok) {
            point_fault fault = outcome == number::strict_outcome::out_of_range
                                    ? point_fault::out_of_range
                                    : point_fault::not_a_number;
            return {false, point_error{fault, 0, wanted + 1, std::string(columns.texts[k])}};
        }
    }
    x = columns.values[columns.x_at[0]];
    ys.resize(columns.y_at.size());
    for (std::size_t k = 0; k < columns.y_at.size(); ++k)
        ys[k] = columns.values[columns.y_at[k]];
    return {true, {}};
}

} // namespace cli
