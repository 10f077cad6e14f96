// The checks of a fit_request and the lookups of its tables.
#include "fit/fit_request.h"

#include "fit/window_schedule.h"

#include <cmath>

namespace fit {

// Translates edge rules and faults to and from text by linear search of constant tables, and
// checks a request before its window is interpreted. The lookups depend on the tables alone, and a
// miss gives an empty result rather than an error. The window helpers do no checking themselves,
// so validate comes first.
std::optional<edge_rule> edge_rule_named(std::string_view name) {
    for (const auto& entry : edge_rule_names)
        if (entry.name == name) return entry.rule;
    return std::nullopt;
}

std::string_view name_of(edge_rule rule) {
    for (const auto& entry : edge_rule_names)
        if (entry.rule == rule) return entry.name;
    return {};
}

std::optional<kernel_kind> kernel_named(std::string_view name) {
    for (const auto& entry : kernel_names)
        if (entry.name == name) return entry.kernel;
    return std::nullopt;
}

std::string_view name_of(kernel_kind kernel) {
    for (const auto& entry : kernel_names)
        if (entry.kernel == kernel) return entry.name;
    return {};
}

std::optional<error_kind> error_kind_named(std::string_view name) {
    for (const auto& entry : error_kind_names)
        if (entry.name == name) return entry.kind;
    return std::nullopt;
}

std::string_view name_of(error_kind kind) {
    for (const auto& entry : error_kind_names)
        if (entry.kind == kind) return entry.name;
    return {};
}

request_fault validate(const fit_request& request) {
    if (request.order < 0 || request.order > max_order) return request_fault::order_out_of_range;
    if (request.derivative < 0) return request_fault::negative_derivative;
    if (request.derivative > request.order) return request_fault::derivative_above_order;
    if (request.half_width && *request.half_width < 0) return request_fault::negative_half_width;
    // Also NaN, which fails every comparison.
    if (request.span && !(std::isfinite(*request.span) && *request.span > 0))
        return request_fault::span_not_positive_finite;
    if (request.half_width && request.span) return request_fault::window_and_span;
    // A kind cast from a number (the Python binding) may lie outside its table.
    if (name_of(request.kernel).empty()) return request_fault::unknown_kernel;
    if (name_of(request.error_type).empty()) return request_fault::unknown_error_kind;
    // The robust fit's covariance is its own (RLM's H1), which has no sandwich form here.
    if (request.robust && request.error_type != error_kind::classic)
        return request_fault::robust_with_sandwich;
    // Windows of points all have the same points but where --edges shrink cuts them.
    if (const auto h = point_half_width(request); h && request.order >= 2 * *h + 1)
        return request_fault::order_not_below_window_points;
    if (request.schedule && (request.span || !schedule_is_sound(*request.schedule, request.order)))
        return request_fault::schedule_not_sound;
    return request_fault::none;
}

std::string_view text_of(request_fault fault) {
    for (const auto& entry : request_fault_texts)
        if (entry.fault == fault) return entry.text;
    return {};
}

bool is_slope_fit(const fit_request& request) {
    return request.order == 1 && request.derivative == 1 && !request.span &&
           (request.edges == edge_rule::none || request.edges == edge_rule::interp) &&
           !is_weighted_fit(request);
}

bool is_weighted_fit(const fit_request& request) {
    return request.kernel != kernel_kind::uniform || request.robust ||
           (request.errors && request.error_type != error_kind::classic);
}

} // namespace fit
