// The per-series table of chosen windows: filled by the choosing reading in the order its
// pieces end, read where the fitting run makes a ring.
#include "cli/series_windows.h"

namespace cli {

void series_windows::add(std::size_t column, std::string_view key, std::int32_t piece,
                         const fit::window_choice& choice) {
    auto found = by_key_.find(key);
    if (found == by_key_.end()) found = by_key_.emplace(std::string(key), 0).first;
    std::vector<std::vector<fit::window_choice>>& columns = found->second;
    if (columns.size() <= column) columns.resize(column + 1);
    std::vector<fit::window_choice>& pieces = columns[column];
    const auto at = static_cast<std::size_t>(piece);
    if (pieces.size() <= at) pieces.resize(at + 1);
    pieces[at] = choice;
}

fit::fit_request series_windows::request_for(const fit::fit_request& base, std::size_t column,
                                             std::string_view key, std::int32_t piece) const {
    const auto found = by_key_.find(key);
    if (found == by_key_.end() || found->second.size() <= column) return base;
    const std::vector<fit::window_choice>& pieces = found->second[column];
    const auto at = static_cast<std::size_t>(piece);
    // A piece the choice skipped (none: every piece has a point) keeps the base's window.
    if (at >= pieces.size() || (!pieces[at].half_width && !pieces[at].span)) return base;
    return fit::with_window(base, pieces[at]);
}

} // namespace cli
