// What a front end asks of the fit: the window (points or x span), the order, the derivative,
// the edge rule and the standard errors, checked in one place with one table of texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fit {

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

inline constexpr int max_order = 10;
// The window when a front end gives neither a half width nor a span: 3 points, as `-w 2`.
inline constexpr std::int64_t default_half_width = 1;

// One fit. The window is half_width (2 * half_width + 1 consecutive points centred on the
// centre) or span (every point j with |x_j - x_i| <= span / 2 about centre i), never both;
// neither means default_half_width. The estimate is the derivative-th derivative at x_i of
// the least-squares polynomial of degree `order` through the window's points
// (derivative 0: the smoothed value).
struct fit_spec {
    std::optional<std::int64_t> half_width;
    std::optional<double> span;
    int order = 1;
    int derivative = 1;
    edge_rule edges = edge_rule::none;
    bool errors = false; // a standard error beside each estimate
};

// What is wrong with a fit_spec, if anything.
enum class spec_fault {
    none,
    order_out_of_range,
    negative_derivative,
    derivative_above_order,
    negative_half_width,
    span_not_positive_finite,
    window_and_span,
};

struct spec_fault_text {
    spec_fault fault;
    std::string_view text;
};
// One line each, which the front ends print after "dydx: ".
inline constexpr std::array<spec_fault_text, 7> spec_fault_texts{{
    {spec_fault::none, "the fit is valid"},
    {spec_fault::order_out_of_range, "the order must be 0 to 10"},
    {spec_fault::negative_derivative, "the derivative must not be negative"},
    {spec_fault::derivative_above_order, "the derivative must not exceed the order"},
    {spec_fault::negative_half_width, "a window must not have a negative half width"},
    {spec_fault::span_not_positive_finite, "a span must be a positive finite number"},
    {spec_fault::window_and_span, "a window and a span exclude each other"},
}};

// The first fault of `spec` in the order of spec_fault (none when it is valid). Every other
// function of the fit requires a valid spec.
spec_fault validate(const fit_spec& spec);
std::string_view text_of(spec_fault fault);

// The spec's half width when it has a window of points, else nothing (a span).
std::optional<std::int64_t> point_half_width(const fit_spec& spec);

// Whether the spec's estimates are today's slopes (order 1, derivative 1, a window of points,
// edges none or interp), which come from fit_slopes with its bits; their standard errors,
// if asked for, come from the general method.
bool is_slope_fit(const fit_spec& spec);

} // namespace fit
