// The estimates of a run of centres: today's slope fit where the request is that fit, else the
// window's polynomial, through its QR or (a window of basis_points or more) the Chebyshev basis
// of window_basis.h: one window alone, eight side by side in vector lanes, or sixteen through
// one factorisation while the windows' abscissae repeat bit for bit (evenly spaced data).
// Every way gives the bits of the window alone. A kernel's classic fit goes by the weighted
// basis, eight windows in lanes where they run consecutively; a robust fit's steps go by the
// weighted basis, eight windows a step in lanes (robust_lanes.h), sandwich errors by its
// weighted QR.
#include "fit/centre_estimates.h"

#include "fit/finite_slopes.h"
#include "fit/kernel_weights.h"
#include "fit/robust_lanes.h"
#include "fit/shared_chunks.h"
#include "fit/simd/lane_basis.h"
#include "fit/simd/lane_poly.h"
#include "fit/simd/reused_weights.h"
#include "fit/slope_fit.h"
#include "fit/threaded_fit.h"
#include "fit/weighted_window.h"
#include "fit/window_basis.h"
#include "fit/window_poly.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace fit {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Which factorisation a workspace holds.
enum class held_kind { none, qr, basis };

// What one thread keeps from window to window.
struct workspace {
    window_poly poly;
    window_basis basis;
    held_kind held = held_kind::none;
    bool factored = false;     // the held factorisation fits
    bool centre_ready = false; // centre_weights are its weights at the centre
    bool reused = false;       // the last centre took them without a new factorisation
    std::vector<double> du, v, w, centre_weights, scratch;
    double centre_spread = 0;
    lane_scratch lanes;

    double scale() const { return held == held_kind::basis ? basis.scale() : poly.scale(); }
    int columns() const { return held == held_kind::basis ? basis.columns() : poly.columns(); }
    const std::vector<double>& differences() const {
        return held == held_kind::basis ? basis.differences() : poly.differences();
    }
    std::int64_t points() const {
        return held == held_kind::basis ? basis.points() : poly.points();
    }
};

double entry(std::span<const double> values, const points_view& view, std::int64_t j) {
    return values[static_cast<std::size_t>(j - view.origin)];
}

// du_j = x_j - x_a and v_j = y_j - y_a over the window `win`.
void differences(const points_view& view, centre_window win, double xa, double ya,
                 std::vector<double>& du, std::vector<double>& v) {
    const std::int64_t n = win.hi - win.lo + 1;
    du.resize(static_cast<std::size_t>(n));
    v.resize(static_cast<std::size_t>(n));
    const double* const x = view.x.data() + (win.lo - view.origin);
    const double* const y = view.y.data() + (win.lo - view.origin);
    for (std::int64_t j = 0; j < n; ++j) {
        du[j] = x[j] - xa;
        v[j] = y[j] - ya;
    }
}

// Whether the held factorisation is that of du (so a new one would give its bits).
bool holds(const workspace& ws, std::span<const double> du, int order) {
    return ws.held == held_kind::qr      ? ws.poly.holds(du, order)
           : ws.held == held_kind::basis ? ws.basis.holds(du, order)
                                         : false;
}

// The factorisation of du in ws: a long window by the basis where it takes it, else the QR.
void factor_window(workspace& ws, std::span<const double> du, int order) {
    ws.centre_ready = false;
    if (by_basis(static_cast<std::int64_t>(du.size()), order)) {
        const basis_outcome got = ws.basis.factor(du, order);
        if (got != basis_outcome::by_qr) {
            ws.held = held_kind::basis;
            ws.factored = got == basis_outcome::fitted;
            return;
        }
    }
    ws.held = held_kind::qr;
    ws.factored = ws.poly.factor(du, order);
}

// The weights of the held factorisation at the difference dt from the centre (t = 0 there).
void held_weights(const workspace& ws, int derivative, double dt, std::vector<double>& w,
                  double& spread) {
    if (ws.held == held_kind::basis)
        ws.basis.weights(derivative, dt, w, spread);
    else
        ws.poly.weights(derivative, dt / ws.poly.scale(), w, spread);
}

double held_residual_squares(workspace& ws, std::span<const double> v) {
    return ws.held == held_kind::basis ? ws.basis.residual_squares(v)
                                       : ws.poly.residual_squares(v, ws.scratch);
}

// The estimate (and its error) of centre i through the window about its anchor.
void estimate_one(const fit_request& request, const points_view& view, const centre_plan& plan,
                  std::int64_t i, workspace& ws, double& value, double* error) {
    const std::int64_t a = anchor_of(request, plan, i);
    const centre_window win = window_about(request, view, a);
    const std::int64_t n = win.hi - win.lo + 1;
    const double xa = entry(view.x, view, a), ya = entry(view.y, view, a);
    differences(view, win, xa, ya, ws.du, ws.v);
    const bool same = holds(ws, ws.du, request.order);
    ws.reused = a == i && ws.centre_ready && same;
    if (!same) factor_window(ws, ws.du, request.order);
    if (!ws.factored) {
        value = nan;
        if (error) *error = nan;
        return;
    }
    const double s = ws.scale();
    const std::vector<double>* w = &ws.centre_weights;
    double spread = ws.centre_spread;
    if (a == i) {
        if (!ws.centre_ready) {
            held_weights(ws, request.derivative, 0, ws.centre_weights, ws.centre_spread);
            ws.centre_ready = true;
            spread = ws.centre_spread;
        }
    } else {
        held_weights(ws, request.derivative, entry(view.x, view, i) - xa, ws.w, spread);
        w = &ws.w;
    }
    double acc = 0;
    for (std::int64_t j = 0; j < n; ++j)
        acc = acc + (*w)[j] * ws.v[j];
    value = request.derivative == 0 ? ya + acc : unscale(acc, s, request.derivative);
    if (!error) return;
    const std::int64_t dof = n - ws.columns();
    if (dof <= 0) {
        *error = nan;
        return;
    }
    const double rss = held_residual_squares(ws, ws.v);
    *error = unscale(std::sqrt(rss / static_cast<double>(dof) * spread), s, request.derivative);
}

// The first window of `count` centres from i on, when their windows are consecutive runs of
// one length about the centres themselves (no interp anchor); else nothing.
std::optional<centre_window> consecutive(const fit_request& request, const points_view& view,
                                         const centre_plan& plan, std::int64_t i,
                                         std::int64_t count) {
    const centre_window head = window_about(request, view, i);
    for (std::int64_t k = 0; k < count; ++k) {
        if (anchor_of(request, plan, i + k) != i + k) return std::nullopt;
        const centre_window w = k == 0 ? head : window_about(request, view, i + k);
        if (w.lo != head.lo + k || w.hi - w.lo != head.hi - head.lo) return std::nullopt;
    }
    return head;
}

// The values (and errors, when error is not null) of poly_lanes centres from i on, each
// window factored in its own lane; false (nothing written) when their windows are not
// consecutive runs of one length. Long windows go by the basis's lanes, and a lane the basis
// does not take by window_poly alone.
bool lane_run(const fit_request& request, const points_view& view, const centre_plan& plan,
              std::int64_t i, workspace& ws, instruction_set set, double* value, double* error) {
    const auto head = consecutive(request, view, plan, i, poly_lanes);
    if (!head) return false;
    const std::int64_t at = head->lo - view.origin, n = head->hi - head->lo + 1;
    const lane_windows lanes{view.x.data() + at, view.y.data() + at, i - head->lo, n,
                             request.order,      request.derivative, value,        error};
    if (!by_basis(n, request.order)) {
        estimate_lanes(lanes, ws.lanes, set);
        return true;
    }
    basis_outcome outcome[poly_lanes];
    estimate_basis_lanes({lanes, outcome}, ws.lanes, set);
    for (std::int64_t k = 0; k < poly_lanes; ++k)
        if (outcome[k] == basis_outcome::by_qr)
            estimate_one(request, view, plan, i + k, ws, value[k], error ? error + k : nullptr);
    return true;
}

// The values (and errors, when error is not null) of reuse_lanes centres from i on through
// the factorisation of the last one, when their windows are consecutive runs of the factored
// abscissae; false (nothing written) otherwise. The sums are those of estimate_one, lane by
// lane.
bool reuse_run(const fit_request& request, const points_view& view, const centre_plan& plan,
               std::int64_t i, workspace& ws, instruction_set set, double* value, double* error) {
    const std::int64_t n = ws.points();
    const auto found = consecutive(request, view, plan, i, reuse_lanes);
    if (!found || found->hi - found->lo + 1 != n) return false;
    const centre_window head = *found;
    double sum[reuse_lanes];
    const std::int64_t at = head.lo - view.origin;
    const reuse_block block{view.x.data() + at,      view.y.data() + at,       i - head.lo, n,
                            ws.differences().data(), ws.centre_weights.data(), sum};
    if (!sum_reused(block, set)) return false;
    const double s = ws.scale();
    for (std::int64_t k = 0; k < reuse_lanes; ++k)
        value[k] = request.derivative == 0 ? entry(view.y, view, i + k) + sum[k]
                                           : unscale(sum[k], s, request.derivative);
    if (!error) return true;
    const int cols = ws.columns();
    const std::int64_t dof = n - cols;
    if (dof <= 0) {
        std::fill(error, error + reuse_lanes, nan);
        return true;
    }
    double squares[reuse_lanes];
    if (ws.held == held_kind::basis) {
        for (std::int64_t k = 0; k < reuse_lanes; ++k) {
            const double* const y = view.y.data() + at + k;
            const double yc = y[i - head.lo];
            ws.v.resize(static_cast<std::size_t>(n));
            for (std::int64_t j = 0; j < n; ++j)
                ws.v[j] = y[j] - yc;
            squares[k] = ws.basis.residual_squares(ws.v);
        }
    } else {
        const double* reflectors[max_order + 1];
        double betas[max_order + 1];
        for (int k = 0; k < cols; ++k) {
            reflectors[k] = ws.poly.reflector(k);
            betas[k] = ws.poly.beta(k);
        }
        residuals_reused({view.y.data() + at, i - head.lo, n, cols, reflectors, betas, squares},
                         ws.scratch, set);
    }
    for (std::int64_t k = 0; k < reuse_lanes; ++k)
        error[k] = unscale(std::sqrt(squares[k] / static_cast<double>(dof) * ws.centre_spread), s,
                           request.derivative);
    return true;
}

// The work of one centre's window, in the units of worker_count.
std::int64_t window_cost(const fit_request& request, const points_view& view,
                         const centre_plan& plan, std::int64_t first) {
    const centre_window sample = window_about(request, view, anchor_of(request, plan, first));
    const std::int64_t width = sample.hi - sample.lo + 1;
    return width * (request.order + 1) * (request.order + 2);
}

std::int64_t chunk_of(std::int64_t cost) {
    return std::max<std::int64_t>(1024, 400000 / std::max<std::int64_t>(1, cost));
}

// The work of a weighted window beside a plain window's, for the count of threads
// (bench/weighted_fit.sh: a kernel in the basis's lanes about the uniform fit, the sandwich
// errors about 4x).
constexpr std::int64_t weighted_window_cost = 2;
// A robust window's for the count of threads, though its work is some 40 plain windows':
// inside the command line's pipeline the workers already fit other chunks side by side, and
// more threads a chunk only add starts and switches (bench/weighted_fit.sh, all threads, a
// cost of 1, 2, 4 and 8: 0.78, 0.90, 1.31 and 1.61 s; bench/README.md).
constexpr std::int64_t robust_window_cost = 1;

bool one_weighted(const fit_request& request, const points_view& view, const centre_plan& plan,
                  std::int64_t i, weighted_workspace& ws, double& value, double* error);

// The values (and errors) of poly_lanes centres from i on under a kernel's weighted basis
// (by_weighted_basis), when their windows are consecutive runs of one length; false (nothing
// written) otherwise. A lane the basis does not take goes by estimate_weighted.
bool kernel_lanes(const fit_request& request, const points_view& view, const centre_plan& plan,
                  std::int64_t i, lane_scratch& lanes, instruction_set set, double* value,
                  double* error, weighted_workspace& ws) {
    const auto head = consecutive(request, view, plan, i, poly_lanes);
    if (!head) return false;
    const std::int64_t at = head->lo - view.origin, n = head->hi - head->lo + 1;
    basis_outcome outcome[poly_lanes];
    const basis_windows windows{{view.x.data() + at, view.y.data() + at, i - head->lo, n,
                                 request.order, request.derivative, value, error},
                                outcome,
                                request.kernel,
                                request.span ? *request.span * 0.5 : 0};
    estimate_basis_lanes(windows, lanes, set);
    for (std::int64_t k = 0; k < poly_lanes; ++k)
        if (outcome[k] == basis_outcome::by_qr)
            one_weighted(request, view, plan, i + k, ws, value[k], error ? error + k : nullptr);
    return true;
}

// The estimate of centre i under a weighted request, window alone; false for a robust fit
// that did not settle.
bool one_weighted(const fit_request& request, const points_view& view, const centre_plan& plan,
                  std::int64_t i, weighted_workspace& ws, double& value, double* error) {
    const std::int64_t a = anchor_of(request, plan, i);
    const centre_window win = window_about(request, view, a);
    const double xa = entry(view.x, view, a), ya = entry(view.y, view, a);
    differences(view, win, xa, ya, ws.du, ws.v);
    return estimate_weighted(request, ws.du, ws.v, entry(view.x, view, i) - xa, ya, ws, value,
                             error);
}

// A robust request's centres first to last - 1 by robust_lanes.h, eight windows side by side,
// those the basis hands back by one_weighted (the QR); returns how many did not settle.
std::int64_t robust_chunk(const fit_request& request, const points_view& view,
                          const centre_plan& plan, std::int64_t first, std::int64_t last,
                          double* value, double* error, weighted_workspace& ws) {
    robust_lane_fit lanes(request.order, request.derivative, error != nullptr, widest_supported());
    std::int64_t count = 0;
    lanes.run(
        last - first,
        [&](std::int64_t k, robust_window& w) {
            const std::int64_t a = anchor_of(request, plan, first + k);
            const double xa = entry(view.x, view, a);
            differences(view, window_about(request, view, a), xa, entry(view.y, view, a), ws.du,
                        ws.v);
            kernel_weights(request.kernel, ws.du, kernel_reach(request, ws.du), ws.kernel);
            w = {ws.du, ws.v, ws.kernel, entry(view.x, view, first + k) - xa};
        },
        [&](std::int64_t k, const robust_result& r) {
            double* const err = error ? error + k : nullptr;
            if (!r.by_basis) {
                count += !one_weighted(request, view, plan, first + k, ws, value[k], err);
                return;
            }
            const double ya = entry(view.y, view, anchor_of(request, plan, first + k));
            robust_value(request.derivative, ya, r.out, r.scale, value[k], err);
            count += !r.out.settled;
        });
    return count;
}

// A weighted request's centres, each window through its own weighted factorisation; returns
// how many robust windows did not settle.
std::int64_t weighted_run(const fit_request& request, const points_view& view,
                          const centre_plan& plan, std::int64_t first, std::int64_t last,
                          double* value, double* error, unsigned max_threads) {
    const std::int64_t cost = window_cost(request, view, plan, first) *
                              (request.robust ? robust_window_cost : weighted_window_cost);
    const unsigned workers = worker_count(last - first, cost, max_threads);
    std::atomic<std::int64_t> unsettled{0};
    share_chunks(last - first, chunk_of(cost), workers, [&](std::int64_t b, std::int64_t e) {
        weighted_workspace ws;
        std::int64_t count = 0;
        lane_scratch lanes;
        const instruction_set set = widest_supported();
        if (request.robust) {
            unsettled += robust_chunk(request, view, plan, first + b, first + e, value + b,
                                      error ? error + b : nullptr, ws);
            return;
        }
        for (std::int64_t k = b; k < e; ++k) {
            if (by_weighted_basis(request) && e - k >= poly_lanes &&
                kernel_lanes(request, view, plan, first + k, lanes, set, value + k,
                             error ? error + k : nullptr, ws)) {
                k += poly_lanes - 1;
                continue;
            }
            if (!one_weighted(request, view, plan, first + k, ws, value[k],
                              error ? error + k : nullptr))
                ++count;
        }
        unsettled += count;
    });
    return unsettled.load();
}

// The centres from..to - 1 whose own windows are all the one window `w` (the whole series):
// one fit about w's middle point, then each centre's estimate from the fit's derivatives
// there in O(order^2), so that the run is linear in the points instead of quadratic. The bits
// depend on w alone.
void shared_window_run(const fit_request& request, const points_view& view, centre_window w,
                       std::int64_t from, std::int64_t to, double* value, double* error) {
    const std::int64_t n = w.hi - w.lo + 1, middle = w.lo + (n - 1) / 2;
    const double xm = entry(view.x, view, middle), ym = entry(view.y, view, middle);
    std::vector<double> du(static_cast<std::size_t>(n)), v(du.size()), scratch;
    for (std::int64_t j = 0; j < n; ++j) {
        du[j] = entry(view.x, view, w.lo + j) - xm;
        v[j] = entry(view.y, view, w.lo + j) - ym;
    }
    window_poly poly;
    if (!poly.factor(du, request.order)) {
        std::fill(value, value + (to - from), nan);
        if (error) std::fill(error, error + (to - from), nan);
        return;
    }
    // basis[k]: the weights of the k-th derivative at the middle point, in scaled units;
    // slope[k] = their estimate, and gram their products for the errors' spread.
    const int cols = poly.columns();
    std::vector<std::vector<double>> basis(static_cast<std::size_t>(cols));
    double slope[max_order + 1] = {}, gram[max_order + 1][max_order + 1] = {};
    for (int k = 0; k < cols; ++k) {
        double unused = 0;
        poly.weights(k, 0, basis[k], unused);
        for (std::int64_t j = 0; j < n; ++j)
            slope[k] = slope[k] + basis[k][j] * v[j];
    }
    for (int k = 0; k < cols; ++k)
        for (int l = 0; l < cols; ++l)
            for (std::int64_t j = 0; j < n; ++j)
                gram[k][l] = gram[k][l] + basis[k][j] * basis[l][j];
    const std::int64_t dof = n - cols;
    const double rss = error && dof > 0 ? poly.residual_squares(v, scratch) : nan;
    const double s = poly.scale();
    const int d = request.derivative;
    for (std::int64_t i = from; i < to; ++i) {
        // Taylor about the middle: the d-th derivative at t is sum_k slope[k] t^(k-d) / (k-d)!.
        const double t = (entry(view.x, view, i) - xm) / s;
        double a[max_order + 1] = {}, term = 1, acc = 0;
        for (int k = d; k < cols; ++k) {
            a[k] = term;
            acc = acc + slope[k] * term;
            term = term * t / static_cast<double>(k - d + 1);
        }
        value[i - from] = d == 0 ? ym + acc : unscale(acc, s, d);
        if (!error) continue;
        double spread = 0;
        for (int k = d; k < cols; ++k)
            for (int l = d; l < cols; ++l)
                spread = spread + a[k] * a[l] * gram[k][l];
        error[i - from] =
            dof > 0 ? unscale(std::sqrt(rss / static_cast<double>(dof) * spread), s, d) : nan;
    }
}

// The centres within first..last - 1 whose windows of points are cut at both ends: each of
// them has the whole series for its window (a window wider than the data, under --edges
// shrink), and so they share it, whichever centres a run is asked for. An empty range when
// there are none, or when the series is too short for a fit of its own to pay.
centre_range shared_window_centres(const fit_request& request, const points_view& view,
                                   std::int64_t first, std::int64_t last, centre_window& shared) {
    constexpr std::int64_t fewest = 64; // points of the series
    const auto h = point_half_width(request);
    if (!h || request.edges != edge_rule::shrink) return {};
    const auto cut_both = [&](std::int64_t i) {
        const centre_window w = window_about(request, view, i);
        return i - w.lo < *h && w.hi - i < *h;
    };
    std::int64_t begin = first;
    while (begin < last && !cut_both(begin))
        ++begin;
    std::int64_t end = begin;
    while (end < last && cut_both(end))
        ++end;
    if (begin == end) return {};
    shared = window_about(request, view, begin);
    if (shared.hi - shared.lo + 1 < fewest) return {};
    return {begin, end};
}

void polynomial_run(const fit_request& request, const points_view& view, const centre_plan& plan,
                    std::int64_t first, std::int64_t last, double* value, double* error,
                    unsigned max_threads);

// The centres that share one window take it once; the others go window by window.
void polynomial_centres(const fit_request& request, const points_view& view,
                        const centre_plan& plan, std::int64_t first, std::int64_t last,
                        double* value, double* error, unsigned max_threads) {
    centre_window shared{};
    const centre_range run = shared_window_centres(request, view, first, last, shared);
    if (run.empty())
        return polynomial_run(request, view, plan, first, last, value, error, max_threads);
    const auto at = [&](std::int64_t i) { return i - first; };
    if (first < run.first)
        polynomial_run(request, view, plan, first, run.first, value, error, max_threads);
    shared_window_run(request, view, shared, run.first, run.last, value + at(run.first),
                      error ? error + at(run.first) : nullptr);
    if (run.last < last)
        polynomial_run(request, view, plan, run.last, last, value + at(run.last),
                       error ? error + at(run.last) : nullptr, max_threads);
}

void polynomial_run(const fit_request& request, const points_view& view, const centre_plan& plan,
                    std::int64_t first, std::int64_t last, double* value, double* error,
                    unsigned max_threads) {
    const std::int64_t cost = window_cost(request, view, plan, first);
    const unsigned workers = worker_count(last - first, cost, max_threads);
    const std::int64_t chunk = chunk_of(cost);
    const instruction_set set = widest_supported();
    share_chunks(last - first, chunk, workers, [&](std::int64_t b, std::int64_t e) {
        // Evenly spaced windows sixteen at a time through one factorisation;
        // where two windows alone in a row each needed a factorisation of their own, the
        // next 256 go eight at a time in lanes, then one alone again finds out whether the
        // windows have begun to repeat.
        workspace ws;
        int fresh_in_row = 0, lane_steps = 0;
        for (std::int64_t k = b; k < e;) {
            if (ws.reused && e - k >= reuse_lanes &&
                reuse_run(request, view, plan, first + k, ws, set, value + k,
                          error ? error + k : nullptr)) {
                k += reuse_lanes;
                continue;
            }
            if (fresh_in_row >= 2 && lane_steps < 32 && e - k >= poly_lanes &&
                lane_run(request, view, plan, first + k, ws, set, value + k,
                         error ? error + k : nullptr)) {
                k += poly_lanes;
                ++lane_steps;
                continue;
            }
            estimate_one(request, view, plan, first + k, ws, value[k], error ? error + k : nullptr);
            fresh_in_row = ws.reused ? 0 : fresh_in_row + 1;
            lane_steps = 0;
            ++k;
        }
    });
}

// Today's slopes: fit_slopes (kept finite at extreme scales) over the full centres, each edge
// centre its anchor's slope; with `error` not null, the full centres' errors beside them
// (fit_finite_slopes_with_errors), the edge centres' left to the caller.
void slope_run(const fit_request& request, const points_view& view, const centre_plan& plan,
               std::int64_t first, std::int64_t last, double* value, double* error,
               unsigned max_threads) {
    const std::int64_t h = *point_half_width(request);
    const auto slopes_of = [&](std::int64_t from, std::int64_t to, double* out, double* errors) {
        const auto begin = static_cast<std::size_t>(from - h - view.origin);
        const auto count = static_cast<std::size_t>(to - from + 2 * h);
        const auto windows = static_cast<std::size_t>(to - from);
        fit_finite_slopes_with_errors(
            view.x.subspan(begin, count), view.y.subspan(begin, count), h,
            std::span<double>(out, windows),
            errors ? std::span<double>(errors, windows) : std::span<double>(), max_threads);
    };
    const std::int64_t from = std::max(first, plan.full.first);
    const std::int64_t to = std::min(last, plan.full.last);
    if (from < to)
        slopes_of(from, to, value + (from - first), error ? error + (from - first) : nullptr);
    double edge = nan;
    if (first < plan.full.first) {
        slopes_of(plan.full.first, plan.full.first + 1, &edge, nullptr);
        std::fill(value, value + (std::min(last, plan.full.first) - first), edge);
    }
    if (last > plan.full.last) {
        const std::int64_t start = std::max(first, plan.full.last);
        slopes_of(plan.full.last - 1, plan.full.last, &edge, nullptr);
        std::fill(value + (start - first), value + (last - first), edge);
    }
}

// Whether the slopes' errors come from their lanes (fit_finite_slopes_with_errors): for the
// windows the general method takes by the basis (basis_points or more); shorter windows
// keep the QR's errors, the bits they always had.
bool slope_errors_in_lanes(std::int64_t half_width) {
    return by_basis(2 * half_width + 1, 1);
}

// Values near the largest double overflow once measured from the centre (1e308 - -1e308),
// and their products in the sums: a run whose y (or, for windows of points, x) reaches
// 2^most_unscaled is fitted on them scaled by a power of two that brings the largest to
// 2^scaled_top, which is exact but for values below 2^(scaled_top - 1022 - most_unscaled)
// (then subnormal), and its estimates and errors are scaled back. A span keeps x as it is,
// since it chose the windows.
constexpr int most_unscaled = 1017;
constexpr int scaled_top = 500;

// The power of two to scale `values` down by: 0 for none.
int scale_needed(std::span<const double> values) {
    double most = 0;
    for (double v : values)
        if (std::fabs(v) > most) most = std::fabs(v); // NaN passed over
    if (most < std::ldexp(1.0, most_unscaled)) return 0;
    return std::isinf(most) ? 0 : std::ilogb(most) - scaled_top;
}

std::vector<double> scaled(std::span<const double> values, int down) {
    std::vector<double> out(values.size());
    for (std::size_t j = 0; j < values.size(); ++j)
        out[j] = down == 0 ? values[j] : std::ldexp(values[j], -down);
    return out;
}

// The two ways in: `by_windows` keeps today's slopes out.
std::int64_t run_centres(const fit_request& request, const points_view& view,
                         const centre_plan& plan, std::int64_t first, std::int64_t last,
                         double* value, double* error, unsigned max_threads, bool by_windows) {
    if (last <= first) return 0;
    if (!request.errors) error = nullptr;
    const int down_x = request.span ? 0 : scale_needed(view.x), down_y = scale_needed(view.y);
    if (down_x != 0 || down_y != 0) {
        const std::vector<double> x = scaled(view.x, down_x), y = scaled(view.y, down_y);
        const std::int64_t unsettled = run_centres(request, {x, y, view.origin}, plan, first, last,
                                                   value, error, max_threads, by_windows);
        // The d-th derivative of y 2^-a over x 2^-b is 2^(b d - a) times that of y over x.
        const int up = down_y - down_x * request.derivative;
        for (std::int64_t k = 0; k < last - first; ++k) {
            value[k] = std::ldexp(value[k], up);
            if (error) error[k] = std::ldexp(error[k], up);
        }
        return unsettled;
    }
    if (request.robust || request.kernel != kernel_kind::uniform)
        return weighted_run(request, view, plan, first, last, value, error, max_threads);
    if (is_weighted_fit(request)) {
        // Sandwich errors beside today's estimates, which keep their bits: the estimates of
        // the request without errors, the errors from the weighted windows.
        fit_request plain = request;
        plain.errors = false;
        run_centres(plain, view, plan, first, last, value, nullptr, max_threads, by_windows);
        std::vector<double> unused(static_cast<std::size_t>(last - first));
        weighted_run(request, view, plan, first, last, unused.data(), error, max_threads);
        return 0;
    }
    const auto general = [&](std::int64_t from, std::int64_t to, double* values) {
        if (from < to)
            polynomial_centres(request, view, plan, from, to, values + (from - first),
                               error ? error + (from - first) : nullptr, max_threads);
    };
    // Under --edges shrink the windows cut at the ends go the general way, and the whole
    // ones are today's slopes: the bits of --edges none.
    const bool shrunk_slopes = request.edges == edge_rule::shrink && request.order == 1 &&
                               request.derivative == 1 && !request.span;
    if (by_windows || (!is_slope_fit(request) && !shrunk_slopes)) {
        general(first, last, value);
        return 0;
    }
    std::int64_t from = first, to = last;
    if (shrunk_slopes) {
        from = std::clamp(plan.full.first, first, last);
        to = std::clamp(plan.full.last, from, last);
        general(first, from, value);
        general(to, last, value);
    }
    if (from >= to) return 0;
    // Long windows' errors beside their slopes, in the slopes' lanes; a short window's (by
    // the QR) and an edge centre's from the general method, whose own slopes are not used.
    const bool lane_errors = error && slope_errors_in_lanes(*point_half_width(request));
    slope_run(request, view, plan, from, to, value + (from - first),
              lane_errors ? error + (from - first) : nullptr, max_threads);
    if (!error) return 0;
    std::vector<double> unused(static_cast<std::size_t>(last - first));
    if (!lane_errors) {
        general(from, to, unused.data());
        return 0;
    }
    general(from, std::clamp(plan.full.first, from, to), unused.data());
    general(std::clamp(plan.full.last, from, to), to, unused.data());
    return 0;
}

} // namespace

std::int64_t estimate_run(const fit_request& request, const points_view& view,
                          const centre_plan& plan, std::int64_t first, std::int64_t last,
                          double* value, double* error, unsigned max_threads) {
    return run_centres(request, view, plan, first, last, value, error, max_threads, false);
}

std::int64_t estimate_run_by_windows(const fit_request& request, const points_view& view,
                                     const centre_plan& plan, std::int64_t first, std::int64_t last,
                                     double* value, double* error, unsigned max_threads) {
    return run_centres(request, view, plan, first, last, value, error, max_threads, true);
}

} // namespace fit
