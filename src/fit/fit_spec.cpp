// The checks of a fit_spec and the lookups of its tables.
#include "fit/fit_spec.h"

#include <cmath>

namespace fit {

// Decides whether a fit_spec is usable and answers questions about its window, with table searches
// for the names and messages. Nothing here changes the spec or keeps state, so a spec edited after
// validate must be checked again.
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

spec_fault validate(const fit_spec& spec) {
    // The upper bound also protects fixed storage: estimate_group uses order + 1 columns, at most
    // 11, in arrays of 16.
    if (spec.order < 0 || spec.order > max_order) return spec_fault::order_out_of_range;
    if (spec.derivative < 0) return spec_fault::negative_derivative;
    if (spec.derivative > spec.order) return spec_fault::derivative_above_order;
    if (spec.half_width && *spec.half_width < 0) return spec_fault::negative_half_width;
    // Also NaN, which fails every comparison.
    if (spec.span && !(std::isfinite(*spec.span) && *spec.span > 0))
        return spec_fault::span_not_positive_finite;
    if (spec.half_width && spec.span) return spec_fault::window_and_span;
    return spec_fault::none;
}

std::string_view text_of(spec_fault fault) {
    for (const auto& entry : spec_fault_texts)
        if (entry.fault == fault) return entry.text;
    return {};
}

std::optional<std::int64_t> point_half_width(const fit_spec& spec) {
    if (spec.span) return std::nullopt;
    // With neither window given this yields 1, so 2 * 1 + 1 = 3 points.
    return spec.half_width.value_or(default_half_width);
}

bool is_slope_fit(const fit_spec& spec) {
    // A spec left at its defaults passes. Shrink fails even for order 1, and spec.errors plays no
    // part.
    return spec.order == 1 && spec.derivative == 1 && !spec.span &&
           (spec.edges == edge_rule::none || spec.edges == edge_rule::interp);
}

} // namespace fit
