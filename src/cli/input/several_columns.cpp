// The places of x and the y columns among the fields a line with several y columns holds.
#include "cli/input/several_columns.h"

#include <algorithm>

namespace cli {

namespace {

// Right only for a column that sorted holds: for another, lower_bound gives the place where it
// would be inserted.
std::size_t place_of(const std::vector<std::size_t>& sorted, std::size_t column) {
    return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), column) -
                                    sorted.begin());
}

} // namespace

several_columns::several_columns(const input_layout& layout) {
    sorted = layout.more_y_columns;
    sorted.push_back(layout.x_column);
    sorted.push_back(layout.y_column);
    if (layout.group_column) sorted.push_back(*layout.group_column);
    std::sort(sorted.begin(), sorted.end());
    // Needs the sort, as unique drops only equal neighbours. With x 3, y 1 and more y columns 4
    // and 1, sorted becomes 1, 3, 4, x_at 1 and y_at 0, 2, 0.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    x_at = place_of(sorted, layout.x_column);
    y_at = {place_of(sorted, layout.y_column)};
    for (std::size_t column : layout.more_y_columns)
        y_at.push_back(place_of(sorted, column));
    keyed = layout.group_column.has_value();
    if (keyed) key_at = place_of(sorted, *layout.group_column);
    // One slot for each distinct column, so the places found above index these three as well.
    texts.resize(sorted.size());
    values.resize(sorted.size());
    missing.resize(sorted.size());
}

} // namespace cli
