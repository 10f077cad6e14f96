// The lanes' windows: each loaded by robust_gather into its lane of the block, stepped with its
// neighbours, its scale (mad_near), settling and result taken lane by lane in tukey_steps'
// order (robust_fit_basis.cpp), with the same guesses at the median.
#include "fit/robust_lanes.h"

#include "fit/window_basis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace fit {

namespace {

// 1 / Phi^-1(3/4), as robust_fit_basis.cpp takes the median's guess from the scale.
constexpr double mad_to_sigma = 1 / 0.6744897501960817;

// The sorting network's width for windows of at most `points` points; 0 past its widest.
int sort_wires(std::size_t points) {
    for (const int wires : {16, 24, robust_widest_network})
        if (points <= static_cast<std::size_t>(wires)) return wires;
    return 0;
}

// chebyshev_values, here so that it inlines.
[[gnu::always_inline]] inline void chebyshev_at(double t, int count, double* out) {
    out[0] = 1;
    if (count > 1) out[1] = t;
    const double twice = t + t;
    for (int k = 2; k < count; ++k)
        out[k] = twice * out[k - 1] - out[k - 2];
}

// The lane's rows of the points of positive weight from p on (stride apart), for Cols
// columns (so the recurrence unrolls); returns the largest |root v|.
template <int Cols>
double write_points(const robust_window& w, double mid, double r, double* p, std::size_t stride) {
    constexpr int moments = 2 * Cols - 1;
    double largest = 0, t[moments + 1];
    for (std::size_t j = 0; j < w.du.size(); ++j) {
        const double kernel = w.kernel[j];
        if (!(kernel > 0)) continue;
        const double root = kernel == 1 ? 1 : std::sqrt(kernel); // sqrt(1) is 1: no root to wait on
        p[robust_row_e * robust_lanes] = 0;
        p[robust_row_kernel * robust_lanes] = kernel;
        p[robust_row_v * robust_lanes] = w.v[j];
        p[robust_row_root * robust_lanes] = root;
        chebyshev_at((w.du[j] - mid) * r, moments, t);
        for (int k = 1; k < moments; ++k)
            p[(robust_row_t + k - 1) * robust_lanes] = t[k];
        largest = std::max(largest, std::fabs(root * w.v[j]));
        p += stride;
    }
    return largest;
}

template <std::size_t... Cols>
double write_by_columns(const robust_window& w, double mid, double r, int cols, double* p,
                        std::size_t stride, std::index_sequence<Cols...>) {
    double largest = 0;
    static_cast<void>(
        ((static_cast<int>(Cols) + 1 == cols &&
          (largest = write_points<static_cast<int>(Cols) + 1>(w, mid, r, p, stride), true)) ||
         ...));
    return largest;
}

} // namespace

// robust_gather's points, written straight into the lane: e = 0, kernel, v, root and
// T_m((du - mid) / half) of each point of positive weight, then 0 to the block's end.
bool robust_lane_fit::load(int at, const robust_window& w) {
    const int cols = order_ + 1;
    double mid = 0, half = 0;
    std::size_t n = 0;
    if (cols > 11 || !robust_range(w.du, w.v, w.kernel, cols, mid, half, n)) return false;
    lane& l = lanes_[at];
    l = lane{};
    basis_solve<double> row; // for its derivative row
    row.cols = cols;
    row.derivative_row(derivative_, (w.dt - mid) * (1 / half), l.g);
    const std::size_t padded = (n + 1) / 2 * 2;
    if (padded * block_.stride() > block_.data.size()) block_.data.resize(padded * block_.stride());
    const int moments = 2 * cols - 1;
    const std::size_t stride = block_.stride();
    double* p = block_.data.data() + at;
    const double largest =
        write_by_columns(w, mid, 1 / half, cols, p, stride, std::make_index_sequence<11>{});
    p += n * stride;
    const std::size_t held = block_.data.size() / stride;
    for (std::size_t j = n; j < held; ++j, p += stride)
        for (int row = 0; row < robust_row_t + moments - 1; ++row)
            p[row * robust_lanes] = 0;
    block_.n[at] = static_cast<double>(n);
    l.rounding = 8 * std::numeric_limits<double>::epsilon() * largest;
    l.n = n;
    l.half = half;
    for (int k = 0; k < cols; ++k)
        block_.g[k][at] = l.g[k];
    block_.to_u[at] = 0; // the least-squares start
    return true;
}

void robust_lane_fit::residuals_of(int at, std::vector<double>& e) const {
    const std::size_t stride = block_.stride();
    e.resize(lanes_[at].n);
    const double* p = block_.data.data() + at;
    for (std::size_t j = 0; j < e.size(); ++j)
        e[j] = p[j * stride];
}

void robust_lane_fit::finish(int at, bool settled,
                             const std::function<void(std::int64_t, const robust_result&)>& give) {
    lane& l = lanes_[at];
    robust_result r;
    r.by_basis = true;
    r.scale = l.half;
    r.out.settled = settled;
    double acc = 0;
    for (int k = 0; k <= order_; ++k)
        acc = acc + l.g[k] * block_.c[k][at];
    r.out.acc = acc;
    if (variance_) {
        residuals_of(at, e_);
        r.out.variance = h1_variance(e_, l.scale, order_ + 1, l.spread);
    }
    const std::int64_t window = l.window;
    l.window = -1;
    block_.to_u[at] = 0; // a free lane repeats a least-squares step, its results unused
    give(window, r);
}

// The block's points, as many as its longest window's, and the sorting network's wires, as
// many as its longest window's that the network takes (windows of more points go by mad_near).
void robust_lane_fit::shape_block() {
    std::size_t points = 0, sorted = 0;
    for (const lane& l : lanes_) {
        if (l.window < 0) continue;
        points = std::max(points, (l.n + 1) / 2 * 2);
        if (l.n <= robust_widest_network) sorted = std::max(sorted, l.n);
    }
    block_.points = points;
    block_.wires = sorted > 0 ? sort_wires(sorted) : 0;
}

// mad_near's scale of the lane's residuals: by the sorted |e| where the block has them, else
// by mad_near itself with tukey_steps' guesses (0.85 of the mean |e| at the start, then the
// last median).
double robust_lane_fit::scale_of(int at) {
    const lane& l = lanes_[at];
    if (l.n <= static_cast<std::size_t>(block_.wires) && !block_.unsorted[at]) {
        const std::size_t mid = l.n / 2;
        double median = block_.sorted[mid][at];
        if (l.n % 2 == 0) median = (median + block_.sorted[mid - 1][at]) / 2;
        return median * mad_to_sigma;
    }
    residuals_of(at, e_);
    if (l.started) return mad_near(e_, l.scale / mad_to_sigma, ws_);
    double spread_sum = 0;
    for (const double r : e_)
        spread_sum = spread_sum + std::fabs(r);
    return mad_near(e_, 0.85 * spread_sum / static_cast<double>(l.n), ws_);
}

// tukey_steps' work after a step, for the lane's window.
void robust_lane_fit::after_step(
    int at, const std::function<void(std::int64_t, const robust_result&)>& give) {
    lane& l = lanes_[at];
    if (!block_.ok[at]) { // the basis hands the window back
        const std::int64_t window = l.window;
        l.window = -1;
        block_.to_u[at] = 0;
        give(window, robust_result{});
        return;
    }
    if (!l.started) {
        if (variance_) l.spread = block_.spread[at];
        l.scale = scale_of(at);
        l.started = true;
    } else {
        const double change = block_.change[at];
        l.scale = scale_of(at);
        ++l.steps;
        if (change <= robust_settle * l.scale || change <= l.rounding)
            return finish(at, true, give);
        if (l.steps == max_robust_steps) return finish(at, false, give);
    }
    if (!(l.scale > 0)) return finish(at, true, give); // most rows fitted exactly
    block_.to_u[at] = 1 / (l.scale * tukey_c);
}

void robust_lane_fit::run(std::int64_t count,
                          const std::function<void(std::int64_t, robust_window&)>& take,
                          const std::function<void(std::int64_t, const robust_result&)>& give) {
    block_.cols = order_ + 1;
    block_.spread_wanted = variance_;
    block_.points = 0;
    block_.wires = 0;
    block_.data.clear();
    for (int at = 0; at < robust_lanes; ++at) {
        lanes_[at] = lane{};
        block_.to_u[at] = 0;
    }
    std::int64_t next = 0;
    for (;;) {
        bool busy = false;
        for (int at = 0; at < robust_lanes; ++at) {
            while (lanes_[at].window < 0 && next < count) {
                robust_window w;
                take(next, w);
                if (load(at, w))
                    lanes_[at].window = next;
                else
                    give(next, robust_result{});
                ++next;
            }
            busy = busy || lanes_[at].window >= 0;
        }
        if (!busy) return;
        shape_block();
        robust_step(block_, set_);
        for (int at = 0; at < robust_lanes; ++at)
            if (lanes_[at].window >= 0) after_step(at, give);
    }
}

} // namespace fit
