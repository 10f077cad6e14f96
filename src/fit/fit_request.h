// What a front end asks of the fit: the window (points or x span), the order, the derivative,
// the edge rule, the kernel, the robust fit and the standard errors with their kind, checked in
// one place with one table of texts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace fit {

struct window_schedule;

// What the first and last centres get, where a whole window does not fit in the data.
enum class edge_rule {
    none,   // nothing: full windows only
    interp, // the first (last) full window's polynomial, evaluated at the centre's own x
    shrink, // the window clipped to the data
};

struct edge_rule_name {
    edge_rule rule;
    std::string_view name;
};
inline constexpr std::array<edge_rule_name, 3> edge_rule_names{{
    {edge_rule::none, "none"},
    {edge_rule::interp, "interp"},
    {edge_rule::shrink, "shrink"},
}};

// The rule of that name ("none", "interp", "shrink"), or nothing for any other text.
std::optional<edge_rule> edge_rule_named(std::string_view name);
std::string_view name_of(edge_rule rule);

// How the points of a window are weighted by their distance from its centre, t = |x_j - x_i| / r
// (r: half the span, or the largest distance in a window of points): uniform 1, triangular
// 1 - t, epanechnikov 1 - t^2, tricube (1 - t^3)^3, all 0 beyond t = 1. A constant factor
// changes no estimate and no error, so none is written.
enum class kernel_kind {
    uniform,
    triangular,
    epanechnikov,
    tricube,
};

struct kernel_name {
    kernel_kind kernel;
    std::string_view name;
};
inline constexpr std::array<kernel_name, 4> kernel_names{{
    {kernel_kind::uniform, "uniform"},
    {kernel_kind::triangular, "triangular"},
    {kernel_kind::epanechnikov, "epanechnikov"},
    {kernel_kind::tricube, "tricube"},
}};

std::optional<kernel_kind> kernel_named(std::string_view name);
std::string_view name_of(kernel_kind kernel);

// The standard error's estimator: classic (the residual variance times (X'WX)^-1), or the
// heteroscedasticity-consistent sandwiches hc0 (White) and hc3 (MacKinnon and White).
enum class error_kind {
    classic,
    hc0,
    hc3,
};

struct error_kind_name {
    error_kind kind;
    std::string_view name;
};
inline constexpr std::array<error_kind_name, 3> error_kind_names{{
    {error_kind::classic, "classic"},
    {error_kind::hc0, "hc0"},
    {error_kind::hc3, "hc3"},
}};

std::optional<error_kind> error_kind_named(std::string_view name);
std::string_view name_of(error_kind kind);

inline constexpr int max_order = 10;
// The window when a front end gives neither a half width nor a span: 3 points, as `-w 2`.
inline constexpr std::int64_t default_half_width = 1;

// One fit. The window is half_width (2 * half_width + 1 consecutive points centred on the
// centre) or span (every point j with |x_j - x_i| <= span / 2 about centre i), never both;
// neither means default_half_width. The estimate is the derivative-th derivative at x_i of
// the least-squares polynomial of degree `order` through the window's points
// (derivative 0: the smoothed value), weighted by the kernel (points of weight 0 take no
// part). Robust: the Tukey biweight M-estimate of that polynomial instead (on the rows
// scaled by the square roots of the kernel's weights), by reweighted least squares from the
// least-squares fit.
struct fit_request {
    std::optional<std::int64_t> half_width;
    std::optional<double> span;
    int order = 1;
    int derivative = 1;
    edge_rule edges = edge_rule::none;
    bool errors = false; // a standard error beside each estimate
    kernel_kind kernel = kernel_kind::uniform;
    error_kind error_type = error_kind::classic; // what `errors` estimates
    bool robust = false;
    // A window per centre (window_schedule.h) for series_ring, in place of half_width's one
    // window (which then names the widest rung); windows of points only.
    std::shared_ptr<const window_schedule> schedule;

    bool operator==(const fit_request&) const = default; // a schedule by its address
};

// What is wrong with a fit_request, if anything.
enum class request_fault {
    none,
    order_out_of_range,
    negative_derivative,
    derivative_above_order,
    negative_half_width,
    span_not_positive_finite,
    window_and_span,
    unknown_kernel,
    unknown_error_kind,
    robust_with_sandwich,
    order_not_below_window_points,
    schedule_not_sound,
};

struct request_fault_text {
    request_fault fault;
    std::string_view text;
};
// One line each, which the front ends print after "dydx: ".
inline constexpr std::array<request_fault_text, 12> request_fault_texts{{
    {request_fault::none, "the fit is valid"},
    {request_fault::order_out_of_range, "the order must be 0 to 10"},
    {request_fault::negative_derivative, "the derivative must not be negative"},
    {request_fault::derivative_above_order, "the derivative must not exceed the order"},
    {request_fault::negative_half_width, "a window must not have a negative half width"},
    {request_fault::span_not_positive_finite, "a span must be a positive finite number"},
    {request_fault::window_and_span, "a window and a span exclude each other"},
    {request_fault::unknown_kernel,
     "the kernel must be uniform, triangular, epanechnikov or tricube"},
    {request_fault::unknown_error_kind, "the errors must be classic, hc0 or hc3"},
    {request_fault::robust_with_sandwich, "a robust fit takes classic errors only"},
    {request_fault::order_not_below_window_points,
     "the order must be below a window's 2 x (N / 2) + 1 points, too few for a polynomial of "
     "that degree"},
    {request_fault::schedule_not_sound,
     "a window per centre needs windows of points the order fits in, and runs of centres "
     "in order from the first"},
}};

// The first fault of `request` in the order of request_fault (none when it is valid). Every other
// function of the fit requires a valid request.
request_fault validate(const fit_request& request);
std::string_view text_of(request_fault fault);

// The request's half width when it has a window of points, else nothing (a span). Inline:
// the streaming ring asks on every point it takes (bench/run_parts.sh's rows).
inline std::optional<std::int64_t> point_half_width(const fit_request& request) {
    if (request.span) return std::nullopt;
    return request.half_width.value_or(default_half_width);
}

// Whether the request's estimates are today's slopes (order 1, derivative 1, a window of points,
// edges none or interp), which come from fit_slopes with its bits; their standard errors,
// if asked for, come from the general method.
bool is_slope_fit(const fit_request& request);

// Whether the request weights its points (a kernel other than uniform, a robust fit, or
// sandwich errors asked for): such windows are fitted one at a time, each through its own
// weighted factorisation.
bool is_weighted_fit(const fit_request& request);

} // namespace fit
