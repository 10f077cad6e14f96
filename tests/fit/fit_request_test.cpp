// The checks of a fit request and the tables the front ends word them from.
#include "fit/fit_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string_view>

namespace fit_test {
namespace {

using fit::edge_rule;
using fit::request_fault;

// Only the order and derivative are set, so the window stays the default of 3 points and the order
// is judged against those: request(2, 2) passes and request(3, 1) does not.
fit::fit_request request(int order, int derivative) {
    fit::fit_request s;
    s.order = order;
    s.derivative = derivative;
    return s;
}

// Order and derivative keep their defaults, those of a slope, so a half width of 0 leaves one
// point for a line and is refused for its order. Passing both arguments builds the conflict that
// validate reports as window_and_span.
fit::fit_request with_window(std::optional<std::int64_t> h, std::optional<double> span) {
    fit::fit_request s;
    s.half_width = h;
    s.span = span;
    return s;
}

// The errors flag is left at its default. A sandwich kind set here therefore does not make the fit
// a weighted one until the caller also turns errors on.
fit::fit_request weighted(fit::kernel_kind kernel, fit::error_kind kind, bool robust) {
    fit::fit_request s;
    s.kernel = kernel;
    s.error_type = kind;
    s.robust = robust;
    return s;
}

// The derivative is set to 0 because the default one would exceed order 0, and the row would then
// meet derivative_above_order instead of the window check it is meant for.
fit::fit_request with_order(std::optional<std::int64_t> h, int order,
                            std::optional<double> span = std::nullopt) {
    fit::fit_request s = with_window(h, span);
    s.order = order;
    s.derivative = 0;
    return s;
}

// validate returns a single fault, so rows with several pin which one wins. Order 11 is also too
// high for the default 3 points, yet its range is reported; a half width of -1 is reported as
// negative before the order is compared with the points. A half width h gives 2h + 1 points: h = 4
// gives 9, so orders 9 and 10 are refused, while h = 5 gives 11 and takes order 10.
TEST(fit_request, EachFaultIsFound) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        fit::fit_request request;
        request_fault fault;
    } rows[] = {
        {fit::fit_request{}, request_fault::none}, // the default: today's slopes over 3 points
        {request(0, 0), request_fault::none},
        {request(2, 2), request_fault::none}, // the default window's 3 points: a parabola
        {request(-1, 0), request_fault::order_out_of_range},
        {request(11, 1), request_fault::order_out_of_range},
        {request(2, -1), request_fault::negative_derivative},
        {request(2, 3), request_fault::derivative_above_order},
        {request(11, 12), request_fault::order_out_of_range}, // the order is named first
        {with_window(0, std::nullopt), request_fault::order_not_below_window_points},
        {with_window(-1, std::nullopt), request_fault::negative_half_width},
        {with_window(std::nullopt, 0.5), request_fault::none},
        {with_window(std::nullopt, 0.0), request_fault::span_not_positive_finite},
        {with_window(std::nullopt, -2.0), request_fault::span_not_positive_finite},
        {with_window(std::nullopt, inf), request_fault::span_not_positive_finite},
        {with_window(std::nullopt, std::nan("")), request_fault::span_not_positive_finite},
        {with_window(std::nullopt, 5e-324),
         request_fault::none}, // half of it is 0: windows of equal x
        {with_window(4, 2.0), request_fault::window_and_span},
        {weighted(fit::kernel_kind::tricube, fit::error_kind::hc3, false), request_fault::none},
        {weighted(fit::kernel_kind::epanechnikov, fit::error_kind::classic, true),
         request_fault::none},
        {weighted(static_cast<fit::kernel_kind>(4), fit::error_kind::classic, false),
         request_fault::unknown_kernel},
        {weighted(fit::kernel_kind::uniform, static_cast<fit::error_kind>(-1), false),
         request_fault::unknown_error_kind},
        {weighted(fit::kernel_kind::uniform, fit::error_kind::hc0, true),
         request_fault::robust_with_sandwich},
        // An order at or above a window's points has no fit; the highest is one below them.
        {request(3, 1), request_fault::order_not_below_window_points},
        {with_order(0, 0), request_fault::none}, // one point: order 0 only has a fit
        {with_order(5, 10), request_fault::none},
        {with_order(4, 9), request_fault::order_not_below_window_points},
        {with_order(4, 10), request_fault::order_not_below_window_points},
        {with_order(std::nullopt, 10, 1.0), request_fault::none}, // a span's points vary
    };
    for (const auto& r : rows)
        EXPECT_EQ(fit::validate(r.request), r.fault) << fit::text_of(r.fault);
}

// The walk is over the table itself, so a new entry is checked without a change here.
TEST(fit_request, EveryFaultHasItsOwnLine) {
    std::set<std::string_view> texts;
    for (const auto& entry : fit::request_fault_texts) {
        // Looking the text up again by its fault also catches a fault entered twice with different
        // texts, since text_of can return only one of them.
        EXPECT_EQ(fit::text_of(entry.fault), entry.text);
        EXPECT_FALSE(entry.text.empty());
        EXPECT_EQ(entry.text.find('\n'), std::string_view::npos);
        texts.insert(entry.text);
    }
    // The set drops duplicates, so the sizes agree only if no two faults share a text.
    EXPECT_EQ(texts.size(), fit::request_fault_texts.size());
    EXPECT_EQ(fit::text_of(request_fault::derivative_above_order),
              "the derivative must not exceed the order");
}

// Both directions are checked for each entry, so neither a name nor a rule can appear twice with
// different partners.
TEST(fit_request, EdgeRulesGoByTheirNames) {
    for (const auto& entry : fit::edge_rule_names) {
        EXPECT_EQ(fit::edge_rule_named(entry.name), entry.rule);
        EXPECT_EQ(fit::name_of(entry.rule), entry.name);
    }
    EXPECT_EQ(fit::edge_rule_named("Interp"), std::nullopt); // names are exact
    EXPECT_EQ(fit::edge_rule_named(""), std::nullopt);
    EXPECT_EQ(fit::edge_rule_named("shrink "), std::nullopt);
}

// name_of is overloaded on the enum type, so the two loops exercise separate lookups. Upper case
// is refused here as it is for edge rules.
TEST(fit_request, KernelsAndErrorKindsGoByTheirNames) {
    for (const auto& entry : fit::kernel_names) {
        EXPECT_EQ(fit::kernel_named(entry.name), entry.kernel);
        EXPECT_EQ(fit::name_of(entry.kernel), entry.name);
    }
    for (const auto& entry : fit::error_kind_names) {
        EXPECT_EQ(fit::error_kind_named(entry.name), entry.kind);
        EXPECT_EQ(fit::name_of(entry.kind), entry.name);
    }
    EXPECT_EQ(fit::kernel_named("Tricube"), std::nullopt);
    EXPECT_EQ(fit::error_kind_named("HC3"), std::nullopt);
    EXPECT_EQ(fit::kernel_named(""), std::nullopt);
}

TEST(fit_request, WeightedRequestsLeaveTheFastPaths) {
    // Sandwich errors that are not asked for weight nothing; the default is today's fit.
    EXPECT_FALSE(fit::is_weighted_fit(fit::fit_request{}));
    EXPECT_FALSE(
        fit::is_weighted_fit(weighted(fit::kernel_kind::uniform, fit::error_kind::hc3, false)));
    // The same request as the one just refused, with errors now asked for: that flag alone makes
    // it weighted.
    auto hc3 = weighted(fit::kernel_kind::uniform, fit::error_kind::hc3, false);
    hc3.errors = true;
    const fit::fit_request rows[] = {
        hc3,
        weighted(fit::kernel_kind::triangular, fit::error_kind::classic, false),
        weighted(fit::kernel_kind::uniform, fit::error_kind::classic, true),
    };
    // Each row has one reason to be weighted and otherwise keeps the default slope request, so it
    // is that reason which must turn is_slope_fit false.
    for (const auto& r : rows) {
        EXPECT_TRUE(fit::is_weighted_fit(r));
        EXPECT_FALSE(fit::is_slope_fit(r));
    }
}

// One request is changed step by step, so each check also carries the settings made before it.
TEST(fit_request, OnlyTodaysSlopesTakeTheSlopeFit) {
    fit::fit_request s;
    EXPECT_TRUE(fit::is_slope_fit(s));
    s.edges = edge_rule::interp;
    s.errors = true; // the slopes keep their bits; the errors come beside them
    EXPECT_TRUE(fit::is_slope_fit(s));
    // Under interp the end entries repeat the first or last full window's slope, but shrink fits
    // cut windows there, which the slope fit does not supply.
    s.edges = edge_rule::shrink;
    EXPECT_FALSE(fit::is_slope_fit(s));
    // Each remaining request departs from the default in one respect: the order, the derivative,
    // or a window given as a span.
    EXPECT_FALSE(fit::is_slope_fit(request(2, 1)));
    EXPECT_FALSE(fit::is_slope_fit(request(1, 0)));
    EXPECT_FALSE(fit::is_slope_fit(with_window(std::nullopt, 3.0)));
}

} // namespace
} // namespace fit_test
