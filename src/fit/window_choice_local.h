// A window per centre: the global window of window_choice.h widened where the curve is
// straighter than on the whole and narrowed where it bends more, by the local form of
// Ruppert's empirical bias (JASA 92, 1997): measured by bench/auto_local.py, where it beat
// the one window on series whose curvature changes.
#pragma once

#include "fit/fit_request.h"
#include "fit/window_choice.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fit {

// The tuning of the local choice, each value measured by bench/auto_local.py
// (bench/README.md, "A window per centre").
struct local_window_tuning {
    // The bias is smoothed over this many global windows of centres: fewer follow the noise,
    // more blur a narrow feature into its flat neighbours.
    double neighbours = 2.0;
    // The centres' windows lie within this factor of the global one, on rungs sqrt(2) apart.
    int octaves = 1;
    int rungs_per_octave = 2;
};

struct local_windows {
    window_choice global;                  // the one window the local ones are read around
    std::vector<std::int64_t> rung_widths; // the rungs' half widths, narrowest first
    std::vector<std::int8_t> rung;         // each centre's rung
};

// Each centre's window for `request`'s order, derivative, kernel and robust setting (its window,
// edges and errors are not looked at) on the series (x, y): x non-decreasing, no NaN. The global
// window W is chosen (choose_window, points); the series is fitted at W and 2W with classic
// errors (edges shrink); the squared change of the estimate less its noise, averaged over
// tuning.neighbours x W centres, over its mean on the series is R, the local bias's square
// beside the series'; a centre's window is W x R^(-1 / (2a + 2 deriv + 1)) (the window of the
// least bias^2 + variance when the bias grows as s^a, a as window_choice's), within the tuning's
// octaves of W, rounded to the nearest rung. The same bits on every max_threads.
local_windows choose_local_windows(const fit_request& request, std::span<const double> x,
                                   std::span<const double> y, unsigned max_threads = 0,
                                   const local_window_tuning& tuning = {},
                                   const window_choice_tuning& global = {});

// value[i] (and error[i]) for every centre: `request` (edges, errors and all) at centre i's
// own window of `windows`, as estimate_series would give it at that window.
void estimate_local(const fit_request& request, std::span<const double> x,
                    std::span<const double> y, const local_windows& windows,
                    std::span<double> value, std::span<double> error, unsigned max_threads = 0);

} // namespace fit
