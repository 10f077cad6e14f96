// Today's slopes, and the windows whose sums leave the double range fitted again through the
// window's QR, whose scaled abscissae stay within it.
#include "fit/finite_slopes.h"

#include "fit/centre_estimates.h"
#include "fit/shared_chunks.h"
#include "fit/simd/slope_error_lanes.h"
#include "fit/slope_fit.h"
#include "fit/threaded_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fit {

namespace {

// The sums of a slope (products of distances u from the centre, over up to 2^60 points) stay
// normal doubles when every nonzero |u| lies between 2^-450 and 2^450: 2^-450 squared is far
// above the smallest normal, 2^60 times 2^450 squared far below the largest double. x's
// extent bounds |u| from above; x's least nonzero magnitude from below, as two doubles of at
// least 2^-397 differ by at least their spacing, 2^-449.
const double least_safe_magnitude = std::ldexp(1.0, -397);
const double most_safe_distance = std::ldexp(1.0, 450);

// x's extent (NaN left out), its least nonzero magnitude and whether every slope (and error)
// is finite, over a run of points and their windows' slopes. y needs no check: where u * v
// overflows, the slope is not finite, and that is seen.
struct scale_range {
    double low = INFINITY, high = -INFINITY, least = INFINITY;
    bool finite_slopes = true;

    void take(const scale_range& r) {
        low = std::min(low, r.low);
        high = std::max(high, r.high);
        least = std::min(least, r.least);
        finite_slopes = finite_slopes && r.finite_slopes;
    }
};

// Comparisons a NaN fails, so that NaN is left out without a branch.
double lower(double low, double v) {
    return v < low ? v : low;
}
double higher(double high, double v) {
    return v > high ? v : high;
}

void take_value(scale_range& r, double v) {
    r.low = lower(r.low, v);
    r.high = higher(r.high, v);
    const double magnitude = std::fabs(v);
    r.least = magnitude > 0 ? lower(r.least, magnitude) : r.least;
}

// The points from..to-1 in four runs of accumulators, so that no comparison waits for the
// last one's; with `finite_only`, infinities are left out too (a second, slower pass for x
// that hold them).
template <bool finite_only>
scale_range range_of(std::span<const double> x, std::span<const double> slopes,
                     std::span<const double> errors, std::size_t from, std::size_t to) {
    scale_range a, b, c, d;
    std::size_t i = from;
    if constexpr (!finite_only)
        for (; i + 4 <= to; i += 4) {
            take_value(a, x[i]);
            take_value(b, x[i + 1]);
            take_value(c, x[i + 2]);
            take_value(d, x[i + 3]);
        }
    for (; i < to; ++i)
        if (!finite_only || std::isfinite(x[i])) take_value(a, x[i]);
    a.take(b);
    a.take(c);
    a.take(d);
    const std::size_t last = std::min(to, slopes.size());
    bool finite = true;
    for (std::size_t j = from; j < last; ++j)
        finite = finite & std::isfinite(slopes[j]);
    for (std::size_t j = from; j < std::min(last, errors.size()); ++j)
        finite = finite & std::isfinite(errors[j]);
    a.finite_slopes = finite;
    return a;
}

struct scale_verdict {
    bool in_range;      // every window's sums stay normal
    bool finite_slopes; // and fit_slopes gave no NaN or infinity (nor an error)
};

// About this many visits per piece: a piece's points stay in the cache from its fit to its
// check (32768 windows of 3), and pieces are small enough to even out the threads.
constexpr double visits_per_piece = 1 << 17;

// fit_slopes piece by piece on the threads (with `errors` not empty, the slopes and errors of
// fit_windows_with_errors), each piece's points checked right after its fit while they are in
// the cache (a pass of its own would read them from memory again, which costs as much as the
// fit of windows of 3).
scale_verdict fit_and_check(std::span<const double> x, std::span<const double> y,
                            std::int64_t half_width, std::span<double> slopes,
                            std::span<double> errors, unsigned max_threads) {
    const auto windows = static_cast<std::int64_t>(slopes.size());
    const auto points = static_cast<std::int64_t>(x.size());
    const std::int64_t width = 2 * half_width + 1;
    const auto piece = static_cast<std::int64_t>(
        std::clamp(visits_per_piece / static_cast<double>(width), 48.0, 32768.0));
    const auto count = static_cast<std::size_t>((windows + piece - 1) / piece);
    std::vector<scale_range> parts(count);
    // The last piece checks the points after the last window's first point too.
    const auto range = [&](std::int64_t b, std::int64_t e) {
        return range_of<false>(x, slopes, errors, static_cast<std::size_t>(b),
                               static_cast<std::size_t>(e == windows ? points : e));
    };
    share_chunks(windows, piece, worker_count(windows, width, max_threads),
                 [&](std::int64_t b, std::int64_t e) {
                     const auto from = static_cast<std::size_t>(b);
                     const auto span = static_cast<std::size_t>(e - b + 2 * half_width);
                     if (errors.empty())
                         fit_slopes(x.subspan(from, span), y.subspan(from, span), half_width,
                                    slopes.subspan(from, static_cast<std::size_t>(e - b)), 1);
                     else
                         fit_windows_with_errors({x.data() + b, y.data() + b, slopes.data() + b,
                                                  errors.data() + b, e - b, width},
                                                 widest_supported());
                     parts[static_cast<std::size_t>(b / piece)] = range(b, e);
                 });
    scale_range r;
    for (const scale_range& part : parts)
        r.take(part);
    if (!std::isfinite(r.high - r.low)) {
        // An infinity among x, or an extent that overflows: a second pass without infinities.
        const bool finite = r.finite_slopes;
        r = range_of<true>(x, slopes, errors, 0, static_cast<std::size_t>(points));
        r.finite_slopes = finite;
    }
    const bool wide = r.low <= r.high && !(r.high - r.low <= most_safe_distance);
    return {!wide && !(r.least < least_safe_magnitude), r.finite_slopes};
}

// Every full window's line (and with `with_errors` its classic error) through the general
// method, never the slope fit itself; entry i of each is that of the window about point i.
struct general_fits {
    std::vector<double> values, errors;
};
general_fits general_slopes(std::span<const double> x, std::span<const double> y,
                            std::int64_t half_width, std::int64_t windows, unsigned max_threads,
                            bool with_errors) {
    fit_request request;
    request.half_width = half_width;
    request.errors = with_errors;
    general_fits fits{std::vector<double>(x.size()),
                      std::vector<double>(with_errors ? x.size() : 0)};
    const centre_plan plan = plan_centres(request, x);
    estimate_run_by_windows(request, {x, y, 0}, plan, half_width, half_width + windows,
                            fits.values.data() + half_width,
                            with_errors ? fits.errors.data() + half_width : nullptr, max_threads);
    return fits;
}

void fit_checked(std::span<const double> x, std::span<const double> y, std::int64_t half_width,
                 std::span<double> slopes, std::span<double> errors, unsigned max_threads) {
    const auto points = static_cast<std::int64_t>(std::min(x.size(), y.size()));
    std::int64_t windows = std::min<std::int64_t>(full_windows(points, half_width),
                                                  static_cast<std::int64_t>(slopes.size()));
    const bool with_errors = !errors.empty();
    if (with_errors) windows = std::min<std::int64_t>(windows, std::ssize(errors));
    if (windows == 0) return;
    x = x.first(static_cast<std::size_t>(points));
    y = y.first(static_cast<std::size_t>(points));
    slopes = slopes.first(static_cast<std::size_t>(windows));
    if (with_errors) errors = errors.first(static_cast<std::size_t>(windows));
    const scale_verdict verdict = fit_and_check(x, y, half_width, slopes, errors, max_threads);
    if (verdict.in_range && verdict.finite_slopes) return;
    // Out of range, the windows' QR at once for all of them (taken only where a window needs
    // it); in range, each window that needs it alone.
    const general_fits general =
        verdict.in_range ? general_fits{}
                         : general_slopes(x, y, half_width, windows, max_threads, with_errors);
    const std::int64_t width = 2 * half_width + 1;
    const auto bad = [&](std::int64_t i) {
        return static_cast<int>(!(std::isfinite(x[i]) && std::isfinite(y[i])));
    };
    const auto tiny = [&](std::int64_t i) {
        const double magnitude = std::fabs(x[i]);
        return static_cast<int>(magnitude > 0 && magnitude < least_safe_magnitude);
    };
    // The window's NaN and infinite points, and its x too small to be safe, counted as it
    // slides: a window of non-finite points keeps its slope.
    std::int64_t held = 0, small = 0;
    for (std::int64_t i = 0; i + 1 < width; ++i) {
        held += bad(i);
        small += tiny(i);
    }
    for (std::int64_t i = 0; i < windows; ++i) {
        held += bad(i + width - 1) - (i > 0 ? bad(i - 1) : 0);
        small += tiny(i + width - 1) - (i > 0 ? tiny(i - 1) : 0);
        if (held != 0) continue;
        // Whether the window's own sums stay normal: the points beside it in this call do
        // not decide, so that a slope's bits do not depend on how a series is cut.
        const bool safe = small == 0 && x[i + width - 1] - x[i] <= most_safe_distance;
        const auto at = static_cast<std::size_t>(i);
        // A slope of its own sums keeps its bits even where its error goes the general way
        // (residuals whose squares overflow).
        const bool own_slope = safe && std::isfinite(slopes[i]);
        if (own_slope && (!with_errors || std::isfinite(errors[at]))) continue;
        const auto own = [&] {
            return general_slopes(x.subspan(at, static_cast<std::size_t>(width)),
                                  y.subspan(at, static_cast<std::size_t>(width)), half_width, 1, 1,
                                  with_errors);
        };
        const auto middle = static_cast<std::size_t>(half_width);
        const general_fits fits = verdict.in_range ? own() : general_fits{};
        const general_fits& from = verdict.in_range ? fits : general;
        const std::size_t entry = verdict.in_range ? middle : at + middle;
        if (!own_slope) slopes[i] = from.values[entry];
        if (with_errors) errors[at] = from.errors[entry];
    }
}

} // namespace

void fit_finite_slopes(std::span<const double> x, std::span<const double> y,
                       std::int64_t half_width, std::span<double> slopes, unsigned max_threads) {
    fit_checked(x, y, half_width, slopes, {}, max_threads);
}

void fit_finite_slopes_with_errors(std::span<const double> x, std::span<const double> y,
                                   std::int64_t half_width, std::span<double> slopes,
                                   std::span<double> errors, unsigned max_threads) {
    fit_checked(x, y, half_width, slopes, errors, max_threads);
}

} // namespace fit
