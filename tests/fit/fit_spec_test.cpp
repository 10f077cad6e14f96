// The checks of a fit specification and the tables the front ends word them from.
#include "fit/fit_spec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string_view>

namespace fit_test {
namespace {

using fit::edge_rule;
using fit::spec_fault;

// Sets only the order and the derivative. The other fields keep their defaults, so a fault in such
// a row comes from these two numbers.
fit::fit_spec spec(int order, int derivative) {
    fit::fit_spec s;
    s.order = order;
    s.derivative = derivative;
    return s;
}

// Both fields are assigned even when one is nullopt, so no default window can join the one under
// test. Passing both, as with 4 and 2.0, is the conflict that validate must name.
fit::fit_spec with_window(std::optional<std::int64_t> h, std::optional<double> span) {
    fit::fit_spec s;
    s.half_width = h;
    s.span = span;
    return s;
}

TEST(fit_spec, EachFaultIsFound) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        fit::fit_spec spec;
        spec_fault fault;
    } rows[] = {
        {fit::fit_spec{}, spec_fault::none}, // the default: today's slopes over 3 points
        {spec(0, 0), spec_fault::none},
        {spec(10, 10), spec_fault::none},
        {spec(-1, 0), spec_fault::order_out_of_range},
        {spec(11, 1), spec_fault::order_out_of_range},
        {spec(2, -1), spec_fault::negative_derivative},
        {spec(2, 3), spec_fault::derivative_above_order},
        {spec(11, 12), spec_fault::order_out_of_range},   // the order is named first
        {with_window(0, std::nullopt), spec_fault::none}, // one point: order 0 only has a fit
        {with_window(-1, std::nullopt), spec_fault::negative_half_width},
        {with_window(std::nullopt, 0.5), spec_fault::none},
        {with_window(std::nullopt, 0.0), spec_fault::span_not_positive_finite},
        {with_window(std::nullopt, -2.0), spec_fault::span_not_positive_finite},
        {with_window(std::nullopt, inf), spec_fault::span_not_positive_finite},
        {with_window(std::nullopt, std::nan("")), spec_fault::span_not_positive_finite},
        {with_window(std::nullopt, 5e-324),
         spec_fault::none}, // half of it is 0: windows of equal x
        {with_window(4, 2.0), spec_fault::window_and_span},
    };
    // The message on failure words the expected fault. The one validate returned shows only in the
    // comparison itself.
    for (const auto& r : rows)
        EXPECT_EQ(fit::validate(r.spec), r.fault) << fit::text_of(r.fault);
}

TEST(fit_spec, EveryFaultHasItsOwnLine) {
    // The set compares the characters, not the pointers, so two faults worded alike collapse into
    // one entry and the size check below fails.
    std::set<std::string_view> texts;
    for (const auto& entry : fit::spec_fault_texts) {
        EXPECT_EQ(fit::text_of(entry.fault), entry.text);
        EXPECT_FALSE(entry.text.empty());
        // A text must fit on one line, so a line break inside it is refused as an empty text is.
        EXPECT_EQ(entry.text.find('\n'), std::string_view::npos);
        texts.insert(entry.text);
    }
    EXPECT_EQ(texts.size(), fit::spec_fault_texts.size());
    EXPECT_EQ(fit::text_of(spec_fault::derivative_above_order),
              "the derivative must not exceed the order");
}

TEST(fit_spec, EdgeRulesGoByTheirNames) {
    // The lookup must hold in both directions. Two rules sharing a name would fail here, since
    // edge_rule_named can return only one of them.
    for (const auto& entry : fit::edge_rule_names) {
        EXPECT_EQ(fit::edge_rule_named(entry.name), entry.rule);
        EXPECT_EQ(fit::name_of(entry.rule), entry.name);
    }
    EXPECT_EQ(fit::edge_rule_named("Interp"), std::nullopt); // names are exact
    EXPECT_EQ(fit::edge_rule_named(""), std::nullopt);
    EXPECT_EQ(fit::edge_rule_named("shrink "), std::nullopt);
}

TEST(fit_spec, OnlyTodaysSlopesTakeTheSlopeFit) {
    // One spec is changed step by step, so errors is still true when the shrink rule is tried. The
    // rule alone turns the answer to false, as the same spec with interp has just passed.
    fit::fit_spec s;
    EXPECT_TRUE(fit::is_slope_fit(s));
    s.edges = edge_rule::interp;
    s.errors = true; // the slopes keep their bits; the errors come beside them
    EXPECT_TRUE(fit::is_slope_fit(s));
    s.edges = edge_rule::shrink;
    EXPECT_FALSE(fit::is_slope_fit(s));
    // Each remaining spec leaves the default in one respect: order 2, then derivative 0, then a
    // span for the window. One such change is enough to lose the slope fit.
    EXPECT_FALSE(fit::is_slope_fit(spec(2, 1)));
    EXPECT_FALSE(fit::is_slope_fit(spec(1, 0)));
    EXPECT_FALSE(fit::is_slope_fit(with_window(std::nullopt, 3.0)));
}

} // namespace
} // namespace fit_test
