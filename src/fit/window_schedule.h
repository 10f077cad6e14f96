// A window per centre for a streaming fit: the rungs' half widths and, in the series' own
// point order, runs of consecutive centres on one rung, which fit_request carries and
// series_ring honours (each centre as estimate_local fits it).
#pragma once

#include <cstdint>
#include <vector>

namespace fit {

struct local_windows;

// Run-length, since a centre's rung follows a bias smoothed over many centres and changes
// rarely: run k covers centres run_first[k] .. run_first[k + 1] - 1 (the last run to the
// series' end, past the centres the choice saw too).
struct window_schedule {
    std::vector<std::int64_t> rung_widths; // the rungs' half widths
    std::vector<std::int64_t> run_first;   // ascending, from 0
    std::vector<std::int8_t> run_rung;     // each run's rung

    // The run holding centre i (i >= 0).
    std::size_t run_of(std::int64_t i) const;
    std::int64_t half_width_of_run(std::size_t run) const {
        return rung_widths[static_cast<std::size_t>(run_rung[run])];
    }
    // The first centre after run `run` (the largest integer after the last run).
    std::int64_t run_end(std::size_t run) const;
    std::int64_t widest() const;
};

// The runs of `windows`' rungs.
window_schedule schedule_of(const local_windows& windows);

// Whether the schedule is one: rungs of non-negative half widths every centre's order fits
// below, runs from 0 ascending, each naming a rung.
bool schedule_is_sound(const window_schedule& schedule, int order);

} // namespace fit
