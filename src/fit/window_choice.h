// The window chosen from the data: the window of points (or x span) that minimises an
// estimate of the derivative's mean squared error over the series, by Ruppert's
// empirical-bias bandwidth selection (EBBS; D. Ruppert, "Empirical-bias bandwidths for local
// polynomial nonparametric regression and density estimation", JASA 92, 1997, 1049-1062).
#pragma once

#include "fit/fit_request.h"

#include <cstdint>
#include <optional>
#include <span>

namespace fit {

// What is chosen: a window of points (a half width, as fit_request::half_width) or an x span.
enum class window_measure { points, span };

// The tuning of the choice, each value measured by bench/auto_window.py (bench/README.md).
struct window_choice_tuning {
    double pair_ratio = 2.0;   // the two windows of a step are s and r x s
    double largest_step = 8.0; // a step moves s by at most this factor either way
    // The first s, over the smallest window: enough points beyond the order that the
    // standard errors are not the noise of a few residuals.
    double first_scale = 4.0;
    double settled = 1.1; // steps end once s moves by less than this factor
    int most_steps = 12;  // and after this many steps in any case
    // Centres estimated per step at most: longer series are sampled in runs of consecutive
    // centres spread evenly over the series, so a step costs at most a fixed number of fits.
    std::int64_t most_centres = std::int64_t{1} << 16;
    std::int64_t sample_runs = 16;
    // The choice looks at a series' first points only, so that a stream holds no more of
    // each series for it than this.
    std::int64_t most_points = std::int64_t{1} << 22;
};

struct window_choice {
    std::optional<std::int64_t> half_width; // window_measure::points
    std::optional<double> span;             // window_measure::span
    int steps = 0;                          // pairs of fits made
};

// The window for `request`'s order, derivative, kernel and robust setting (its window, edges
// and errors are not looked at) on the series (x, y): x non-decreasing, no NaN in x or y.
// Each step fits the series at two windows s and r x s with their classic standard errors.
// Over the centres both estimate, each centre's terms divided by its variance V1 at s (so
// that centres of few distinct x, whose variances are huge, do not swamp the sums): V2 / V1
// gives the variance's power of s, and the squared change of the estimate less its noise
// (V1 - V2: the larger window's least squares is the efficient one of the two, so its
// covariance with the smaller is its own variance) the bias, taken to grow as
// s^(order + 1 - derivative), or s^(order + 2 - derivative) when order - derivative is even
// (the odd term cancels in a symmetric window), or by the power that this step's and the step
// before's measured biases show where that is lower (windows wide beside the curve's features). The
// next s minimises bias^2 + variance in that model; a bias within two standard errors of nothing is
// taken at that bound, so s grows no further than to where such a bias would be. A series too short
// to choose from (fewer than 4 x (order + 3) points) gets the whole series as its window. Only the
// first tuning.most_points points are looked at. The same bits on every max_threads.
window_choice choose_window(const fit_request& request, window_measure measure,
                            std::span<const double> x, std::span<const double> y,
                            unsigned max_threads = 0, const window_choice_tuning& tuning = {});

// The request with the chosen window in place of its own.
fit_request with_window(fit_request request, const window_choice& choice);

} // namespace fit
