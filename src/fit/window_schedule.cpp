// The runs of a window schedule: made from a local choice, found by centre.
#include "fit/window_schedule.h"

#include "fit/window_choice_local.h"

#include <algorithm>
#include <limits>

namespace fit {

// Packs a per-centre list of rungs into runs and finds a centre's run by binary search. The search
// takes the last run starting at or before i: with starts 0, 5, 9, centre 7 falls in run 1. It
// relies on starts that ascend from 0, which schedule_is_sound checks; an i before the first start
// would wrap the unsigned result.
std::size_t window_schedule::run_of(std::int64_t i) const {
    const auto after = std::upper_bound(run_first.begin(), run_first.end(), i);
    return static_cast<std::size_t>(after - run_first.begin()) - 1;
}

std::int64_t window_schedule::run_end(std::size_t run) const {
    return run + 1 < run_first.size() ? run_first[run + 1]
                                      : std::numeric_limits<std::int64_t>::max();
}

std::int64_t window_schedule::widest() const {
    return rung_widths.empty() ? 0 : *std::max_element(rung_widths.begin(), rung_widths.end());
}

window_schedule schedule_of(const local_windows& windows) {
    window_schedule out;
    out.rung_widths = windows.rung_widths;
    // Rungs 2, 2, 3, 3, 2 give starts 0, 2, 4: a rung that returns opens a new run.
    for (std::size_t i = 0; i < windows.rung.size(); ++i)
        if (i == 0 || windows.rung[i] != windows.rung[i - 1]) {
            out.run_first.push_back(static_cast<std::int64_t>(i));
            out.run_rung.push_back(windows.rung[i]);
        }
    // With five rungs this is index 2, and run_end leaves that single run open-ended.
    if (out.run_first.empty() && !out.rung_widths.empty()) { // no centre: the middle rung
        out.run_first.push_back(0);
        out.run_rung.push_back(static_cast<std::int8_t>(out.rung_widths.size() / 2));
    }
    return out;
}

bool schedule_is_sound(const window_schedule& schedule, int order) {
    if (schedule.rung_widths.empty() || schedule.run_first.empty() ||
        schedule.run_first.size() != schedule.run_rung.size() || schedule.run_first[0] != 0)
        return false;
    // A window holds 2h + 1 points and must exceed the order, so h = 1 allows order 2 at most.
    for (const std::int64_t h : schedule.rung_widths)
        if (h < 0 || order >= 2 * h + 1) return false;
    for (std::size_t k = 0; k < schedule.run_first.size(); ++k) {
        // Equal starts fail too, as they would make an empty run.
        if (k > 0 && schedule.run_first[k] <= schedule.run_first[k - 1]) return false;
        const int rung = schedule.run_rung[k];
        if (rung < 0 || static_cast<std::size_t>(rung) >= schedule.rung_widths.size()) return false;
    }
    return true;
}

} // namespace fit
