// The per-series table of chosen windows: filled by the choosing reading in the order its
// pieces end, read where the fitting run makes a ring.
#include "cli/series_windows.h"

namespace cli {

void series_windows::add(std::size_t column, std::string_view key, std::int32_t piece,
                         const fit::window_choice& choice,
                         std::shared_ptr<const fit::window_schedule> schedule) {
    auto found = by_key_.find(key);
    if (found == by_key_.end()) found = by_key_.emplace(std::string(key), 0).first;
    std::vector<std::vector<chosen>>& columns = found->second;
    if (columns.size() <= column) columns.resize(column + 1);
    std::vector<chosen>& pieces = columns[column];
    const auto at = static_cast<std::size_t>(piece);
    if (pieces.size() <= at) pieces.resize(at + 1);
    pieces[at] = {choice, std::move(schedule)};
}

fit::fit_request series_windows::request_for(const fit::fit_request& base, std::size_t column,
                                             std::string_view key, std::int32_t piece) const {
    const auto found = by_key_.find(key);
    if (found == by_key_.end() || found->second.size() <= column) return base;
    const std::vector<chosen>& pieces = found->second[column];
    const auto at = static_cast<std::size_t>(piece);
    // A piece the choice skipped (none: every piece has a point) keeps the base's window.
    if (at >= pieces.size() || (!pieces[at].choice.half_width && !pieces[at].choice.span))
        return base;
    fit::fit_request out = fit::with_window(base, pieces[at].choice);
    if (pieces[at].schedule) {
        // The widest rung stands for the window where the run asks for one.
        out.half_width = pieces[at].schedule->widest();
        out.schedule = pieces[at].schedule;
    }
    return out;
}

} // namespace cli
