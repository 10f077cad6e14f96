// The window chosen by empirical bias (window_choice.h): steps of two fits each, the bias read
// from the change of the estimate between them, the variance from their standard errors.
#include "fit/window_choice.h"

#include "fit/estimate_series.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace fit {

namespace {

// The bounds of the scale s: a number of points, or an x span.
struct scale_bounds {
    double least;     // the smallest window with a standard error (order + 2 points)
    double most;      // the largest window chosen: the whole series
    double most_pair; // the largest window a step fits: half the series, so that half the
                      // centres have an estimate
};

// What one step measured over the centres both of its windows estimate, each centre's terms
// divided by its variance at the smaller window: centres of few distinct x (clustered x)
// would otherwise swamp the sums with the noise of their huge variances.
struct step_measure {
    double s_lo = 0, s_hi = 0; // the windows as fitted (odd numbers of points, or spans)
    double variance_ratio = 0; // mean of V_hi / V_lo
    double bias_change = 0;    // mean of ((estimate_hi - estimate_lo)^2 - (V_lo - V_hi)) / V_lo
    std::int64_t centres = 0;
};

std::int64_t odd_points(double s) {
    const auto half = static_cast<std::int64_t>(std::llround(std::max(0.0, (s - 1) * 0.5)));
    return 2 * half + 1;
}

fit_request at_scale(fit_request request, window_measure measure, double s) {
    request.edges = edge_rule::none;
    request.errors = true;
    request.error_type = error_kind::classic;
    request.half_width.reset();
    request.span.reset();
    if (measure == window_measure::points)
        request.half_width = (odd_points(s) - 1) / 2;
    else
        request.span = s;
    return request;
}

double fitted_scale(window_measure measure, double s) {
    return measure == window_measure::points ? static_cast<double>(odd_points(s)) : s;
}

// The power of s the squared bias grows by, halved.
int bias_power(const fit_request& request) {
    const int gap = request.order - request.derivative;
    return gap % 2 == 1 ? gap + 1 : gap + 2;
}

scale_bounds bounds_of(const fit_request& request, window_measure measure,
                       std::span<const double> x) {
    const auto n = static_cast<double>(x.size());
    const double least_points = request.order + 2;
    if (measure == window_measure::points)
        return {std::max(least_points, 3.0), n, std::floor(n / 2)};
    const double range = x.back() - x.front();
    return {least_points * range / (n - 1), range, range / 2};
}

// The runs of centres a step estimates: all of `full`, or runs spread evenly over it.
std::vector<centre_range> sampled_runs(centre_range full, const window_choice_tuning& tuning) {
    if (full.size() <= tuning.most_centres) return {full};
    const std::int64_t runs = tuning.sample_runs;
    const std::int64_t length = tuning.most_centres / runs;
    std::vector<centre_range> out;
    for (std::int64_t j = 0; j < runs; ++j) {
        const std::int64_t first = full.first + (full.size() - length) * j / (runs - 1);
        out.push_back({first, first + length});
    }
    return out;
}

step_measure measure_step(const fit_request& request, window_measure measure, double s,
                          const scale_bounds& bounds, std::span<const double> x,
                          std::span<const double> y, unsigned max_threads,
                          const window_choice_tuning& tuning) {
    const double hi = std::min(s * tuning.pair_ratio, bounds.most_pair);
    const double lo = std::max(std::min(s, hi / tuning.pair_ratio), bounds.least);
    step_measure out;
    out.s_lo = fitted_scale(measure, lo);
    out.s_hi = fitted_scale(measure, hi);
    if (out.s_hi <= out.s_lo) return out;
    const fit_request lo_request = at_scale(request, measure, lo);
    const fit_request hi_request = at_scale(request, measure, hi);
    const std::size_t n = x.size();
    std::vector<double> v_lo(n), e_lo(n), v_hi(n), e_hi(n);
    double sum_ratio = 0, sum_bias = 0;
    for (const centre_range run : sampled_runs(estimated_centres(hi_request, x), tuning)) {
        estimate_centres(lo_request, x, y, run.first, run.last, v_lo, e_lo, max_threads);
        estimate_centres(hi_request, x, y, run.first, run.last, v_hi, e_hi, max_threads);
        for (std::int64_t i = run.first; i < run.last; ++i) {
            const double change = v_hi[i] - v_lo[i];
            const double var_lo = e_lo[i] * e_lo[i], var_hi = e_hi[i] * e_hi[i];
            if (!std::isfinite(change) || !std::isfinite(var_hi) || !(var_lo > 0) ||
                !std::isfinite(var_lo))
                continue;
            const double bias = (change * change - std::max(0.0, var_lo - var_hi)) / var_lo;
            sum_ratio += var_hi / var_lo;
            sum_bias += bias;
            ++out.centres;
        }
    }
    if (out.centres == 0) return out;
    const auto count = static_cast<double>(out.centres);
    out.variance_ratio = sum_ratio / count;
    // Dividing by an estimated variance of f degrees of freedom inflates each term by
    // f / (f - 2) on the mean: taken back, with f the smaller window's points less the
    // polynomial's (for a span, its mean count of points).
    const double points = measure == window_measure::points
                              ? out.s_lo
                              : out.s_lo / (x.back() - x.front()) * static_cast<double>(n);
    const double freedom = std::max(3.0, points - request.order - 1);
    const double inflation = freedom / (freedom - 2);
    out.bias_change = (sum_bias / count - (inflation - 1)) / inflation;
    return out;
}

// The scale that minimises bias^2 + variance as the step measured them, before its limits
// (the standard error of the bias counts a window's worth of neighbouring centres as one,
// since they share most of their points); nothing when no centre had an estimate.
// A bias measured beyond its standard errors, at the smaller window of its step.
struct measured_bias {
    double s_lo;
    double bias_change;
};

struct next_step {
    double s;                          // the next scale
    std::optional<measured_bias> bias; // when this step measured the bias
};

std::optional<next_step> next_scale(const fit_request& request, const step_measure& step,
                                    double centres_per_window,
                                    const std::optional<measured_bias>& before) {
    if (step.centres == 0) return std::nullopt;
    const double r = step.s_hi / step.s_lo;
    const double theory = 2.0 * request.derivative + 1;
    double variance_power = step.variance_ratio > 0 && step.variance_ratio < 1
                                ? -std::log(step.variance_ratio) / std::log(r)
                                : theory;
    variance_power = std::clamp(variance_power, 0.25 * theory, 2 * theory);
    const double blocks = std::max(1.0, static_cast<double>(step.centres) / centres_per_window);
    // The terms' spread from the noise alone: its own chi-square (the noise of the change
    // relative to V_lo is 1 - V_hi / V_lo) and its product with the bias.
    const double noise = std::max(0.0, 1 - step.variance_ratio);
    const double spread =
        std::sqrt(2 * noise * noise + 4 * std::max(0.0, step.bias_change) * noise);
    const double error = spread / std::sqrt(blocks);
    next_step out{0, std::nullopt};
    if (step.bias_change > 2 * error) out.bias = measured_bias{step.s_lo, step.bias_change};
    // A bias within two standard errors of nothing is taken at that bound: s grows to where
    // the bias would be that large, which it does not pass while the bias's powers hold.
    const double bias_change = std::max(step.bias_change, 2 * error);
    if (!(bias_change > 0)) return std::nullopt;
    double a = bias_power(request);
    // Two measured biases give its power where the windows are: lower than the theory's
    // once a window is wide beside the curve's features.
    if (out.bias && before && std::abs(std::log(step.s_lo / before->s_lo)) > 0.05) {
        const double power =
            std::log(step.bias_change / before->bias_change) / std::log(step.s_lo / before->s_lo);
        a = std::clamp((power - variance_power) / 2, 0.5, a);
    }
    const double growth = std::pow(r, a) - 1;
    const double ratio = variance_power * growth * growth / (2 * a * bias_change);
    out.s = step.s_lo * std::pow(ratio, 1 / (2 * a + variance_power));
    return out;
}

window_choice chosen_at(window_measure measure, double s, const scale_bounds& bounds, int steps,
                        std::int64_t n) {
    window_choice out;
    out.steps = steps;
    s = std::clamp(s, bounds.least, bounds.most);
    if (measure == window_measure::span) {
        out.span = s;
        return out;
    }
    const std::int64_t points = std::min(odd_points(s), n % 2 == 1 ? n : n - 1);
    out.half_width = (std::max<std::int64_t>(points, 3) - 1) / 2;
    return out;
}

} // namespace

window_choice choose_window(const fit_request& request, window_measure measure,
                            std::span<const double> x, std::span<const double> y,
                            unsigned max_threads, const window_choice_tuning& tuning) {
    const auto kept = std::min(x.size(), static_cast<std::size_t>(tuning.most_points));
    x = x.first(kept);
    y = y.first(kept);
    const auto n = static_cast<std::int64_t>(x.size());
    if (n < 4 * (request.order + 3) || !(x.back() > x.front())) {
        window_choice whole;
        if (measure == window_measure::points)
            whole.half_width = std::max<std::int64_t>(1, (n - 1) / 2);
        else
            whole.span = !x.empty() && x.back() > x.front() ? x.back() - x.front() : 1.0;
        return whole;
    }
    const scale_bounds bounds = bounds_of(request, measure, x);
    double s = std::min(bounds.least * tuning.first_scale, bounds.most_pair / tuning.pair_ratio);
    int steps = 0;
    std::optional<measured_bias> bias;
    while (steps < tuning.most_steps) {
        const step_measure step =
            measure_step(request, measure, s, bounds, x, y, max_threads, tuning);
        ++steps;
        const double per_window = measure == window_measure::points
                                      ? step.s_hi
                                      : step.s_hi / (x.back() - x.front()) * static_cast<double>(n);
        const std::optional<next_step> measured = next_scale(request, step, per_window, bias);
        // Only the step before's bias gives the power: one measured far away (or by chance,
        // in small windows) says nothing of the power here.
        bias = measured ? measured->bias : std::nullopt;
        double next = measured ? measured->s : s * tuning.largest_step;
        next = std::clamp(next, s / tuning.largest_step, s * tuning.largest_step);
        next = std::clamp(next, bounds.least, bounds.most);
        const bool done = std::abs(std::log(next / s)) < std::log(tuning.settled) ||
                          (s >= bounds.most_pair && next >= s);
        s = next;
        if (done) break;
    }
    return chosen_at(measure, s, bounds, steps, n);
}

fit_request with_window(fit_request request, const window_choice& choice) {
    request.half_width = choice.half_width;
    request.span = choice.span;
    return request;
}

} // namespace fit
