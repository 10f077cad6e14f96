// The estimates of a run of centres: today's slope fit where the spec is that fit, else the
// window's polynomial through its QR, a factorisation reused while the windows' abscissae
// repeat bit for bit (evenly spaced data), which gives the bits of a new one.
#include "fit/centre_estimates.h"

#include "fit/shared_chunks.h"
#include "fit/slope_fit.h"
#include "fit/threaded_fit.h"
#include "fit/window_poly.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace fit {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// What one thread keeps from window to window.
struct workspace {
    window_poly poly;
    bool factored = false;     // poly holds a valid factorisation
    bool centre_ready = false; // centre_weights are poly's weights at t = 0
    std::vector<double> du, v, w, centre_weights, scratch;
    double centre_spread = 0;
};

double entry(std::span<const double> values, const points_view& view, std::int64_t j) {
    return values[static_cast<std::size_t>(j - view.origin)];
}

// The estimate (and its error) of centre i through the window about its anchor.
void estimate_one(const fit_spec& spec, const points_view& view, const centre_plan& plan,
                  std::int64_t i, workspace& ws, double& value, double* error) {
    const std::int64_t a = anchor_of(spec, plan, i);
    const centre_window win = window_about(spec, view, a);
    const std::int64_t n = win.hi - win.lo + 1;
    const double xa = entry(view.x, view, a), ya = entry(view.y, view, a);
    ws.du.resize(static_cast<std::size_t>(n));
    ws.v.resize(static_cast<std::size_t>(n));
    const double* const x = view.x.data() + (win.lo - view.origin);
    const double* const y = view.y.data() + (win.lo - view.origin);
    for (std::int64_t j = 0; j < n; ++j) {
        ws.du[j] = x[j] - xa;
        ws.v[j] = y[j] - ya;
    }
    if (!ws.poly.holds(ws.du, spec.order)) {
        ws.factored = ws.poly.factor(ws.du, spec.order);
        ws.centre_ready = false;
    }
    if (!ws.factored) {
        value = nan;
        if (error) *error = nan;
        return;
    }
    const double s = ws.poly.scale();
    const std::vector<double>* w = &ws.centre_weights;
    double spread = ws.centre_spread;
    if (a == i) {
        if (!ws.centre_ready) {
            ws.poly.weights(spec.derivative, 0, ws.centre_weights, ws.centre_spread);
            ws.centre_ready = true;
            spread = ws.centre_spread;
        }
    } else {
        ws.poly.weights(spec.derivative, (entry(view.x, view, i) - xa) / s, ws.w, spread);
        w = &ws.w;
    }
    double acc = 0;
    for (std::int64_t j = 0; j < n; ++j)
        acc = acc + (*w)[j] * ws.v[j];
    value = spec.derivative == 0 ? ya + acc : unscale(acc, s, spec.derivative);
    if (!error) return;
    const std::int64_t dof = n - ws.poly.columns();
    if (dof <= 0) {
        *error = nan;
        return;
    }
    const double rss = ws.poly.residual_squares(ws.v, ws.scratch);
    *error = unscale(std::sqrt(rss / static_cast<double>(dof) * spread), s, spec.derivative);
}

void polynomial_run(const fit_spec& spec, const points_view& view, const centre_plan& plan,
                    std::int64_t first, std::int64_t last, double* value, double* error,
                    unsigned max_threads) {
    const centre_window sample = window_about(spec, view, anchor_of(spec, plan, first));
    const std::int64_t width = sample.hi - sample.lo + 1;
    const std::int64_t cost = width * (spec.order + 1) * (spec.order + 2);
    const unsigned workers = worker_count(last - first, cost, max_threads);
    const std::int64_t chunk = std::max<std::int64_t>(16, 200000 / std::max<std::int64_t>(1, cost));
    share_chunks(last - first, chunk, workers, [&](std::int64_t b, std::int64_t e) {
        workspace ws;
        for (std::int64_t k = b; k < e; ++k)
            estimate_one(spec, view, plan, first + k, ws, value[k], error ? error + k : nullptr);
    });
}

// Today's slopes: fit_slopes over the full centres, each edge centre its anchor's slope.
void slope_run(const fit_spec& spec, const points_view& view, const centre_plan& plan,
               std::int64_t first, std::int64_t last, double* value, unsigned max_threads) {
    const std::int64_t h = *point_half_width(spec);
    const auto slopes_of = [&](std::int64_t from, std::int64_t to, double* out) {
        const auto begin = static_cast<std::size_t>(from - h - view.origin);
        const auto count = static_cast<std::size_t>(to - from + 2 * h);
        fit_slopes(view.x.subspan(begin, count), view.y.subspan(begin, count), h,
                   std::span<double>(out, static_cast<std::size_t>(to - from)), max_threads);
    };
    const std::int64_t from = std::max(first, plan.full.first);
    const std::int64_t to = std::min(last, plan.full.last);
    if (from < to) slopes_of(from, to, value + (from - first));
    double edge = nan;
    if (first < plan.full.first) {
        slopes_of(plan.full.first, plan.full.first + 1, &edge);
        std::fill(value, value + (std::min(last, plan.full.first) - first), edge);
    }
    if (last > plan.full.last) {
        const std::int64_t start = std::max(first, plan.full.last);
        slopes_of(plan.full.last - 1, plan.full.last, &edge);
        std::fill(value + (start - first), value + (last - first), edge);
    }
}

} // namespace

void estimate_run(const fit_spec& spec, const points_view& view, const centre_plan& plan,
                  std::int64_t first, std::int64_t last, double* value, double* error,
                  unsigned max_threads) {
    if (last <= first) return;
    if (!spec.errors) error = nullptr;
    if (!is_slope_fit(spec))
        return polynomial_run(spec, view, plan, first, last, value, error, max_threads);
    slope_run(spec, view, plan, first, last, value, max_threads);
    if (!error) return;
    // The errors of the slopes from the general method; its own slopes are not used.
    std::vector<double> unused(static_cast<std::size_t>(last - first));
    polynomial_run(spec, view, plan, first, last, unused.data(), error, max_threads);
}

} // namespace fit
