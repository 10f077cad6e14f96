// A fit request in one line, for the tables of the fit tests.
#pragma once

#include "fit/fit_request.h"

#include <cstdint>
#include <optional>

namespace fit_test {

inline fit::fit_request make(int order, int derivative, fit::edge_rule edges,
                             std::optional<std::int64_t> h,
                             std::optional<double> span = std::nullopt, bool errors = false) {
    fit::fit_request s;
    s.order = order;
    s.derivative = derivative;
    s.edges = edges;
    s.half_width = h;
    s.span = span;
    s.errors = errors;
    return s;
}

// `base` with a kernel, an error kind and the robust fit.
inline fit::fit_request weighted(fit::fit_request base, fit::kernel_kind kernel,
                                 fit::error_kind kind = fit::error_kind::classic,
                                 bool robust = false) {
    base.kernel = kernel;
    base.error_type = kind;
    base.robust = robust;
    return base;
}

} // namespace fit_test
