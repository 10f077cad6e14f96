// Wording the faults of input lines.
#include "cli/input/input_messages.h"

#include "cli/common/usage_status.h"
#include "cli/input/line_ends.h"
#include "number/decimal_comma.h"
#include "textio/status_code.h"

namespace cli {

namespace {

// The field's text as shown: a very long one cut, so one bad field gives one readable line.
std::string shown(std::string_view text) {
    // The limit counts bytes: a text of 60 is shown whole, one of 61 as its first 60 and three
    // dots.
    constexpr std::size_t limit = 60;
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit)) + "...";
}

// A number with a decimal comma (1,5) where the reading has none: the option that reads it.
std::string comma_hint(std::string_view text) {
    double value = 0;
    // Both tests must pass: a comma is there, and the whole text reads as a number with it. So 1,5
    // gets the hint and 1,5x does not; the value read is thrown away.
    if (text.find(',') == std::string_view::npos ||
        number::strict_double_decimal_comma(text, value) != number::strict_outcome::ok)
        return {};
    return " (a decimal comma? --decimal-comma reads it)";
}

} // namespace

input_failure point_failure(std::string_view name, std::int64_t line, const point_error& error) {
    // The start of nearly every message below, such as data.csv:12:2: with a blank after it.
    std::string place =
        std::string(name) + ":" + std::to_string(line) + ":" + std::to_string(error.column) + ": ";
    switch (error.fault) {
    case point_fault::not_a_number:
        return {textio::failure::syntax_error,
                place + "'" + shown(error.text) + "' is not a number" + comma_hint(error.text)};
    // The one fault with a status of its own: the text is a number, but no double can hold it.
    case point_fault::out_of_range:
        return {textio::failure::conversion_error,
                place + "'" + shown(error.text) + "' is out of the double range"};
    case point_fault::missing:
        return {textio::failure::syntax_error,
                place + "a missing value ('" + shown(error.text) + "') with --missing error"};
    case point_fault::bad_time_stamp:
        return {textio::failure::syntax_error, place + "'" + shown(error.text) + "': " +
                                                   std::string(number::text_of(error.stamp))};
    case point_fault::x_goes_back:
        return {textio::failure::syntax_error,
                place + "x goes back, below the x of the point before (" + shown(error.text) + ")"};
    case point_fault::date_then_time:
        return {textio::failure::syntax_error,
                place + "'" + shown(error.text) +
                    "': a date and a time of day apart, where a blank ends a field; write them "
                    "as one time stamp with a T between (2026-12-18T10:00:00), or separate the "
                    "fields with commas, semicolons or tabs"};
    // Built without the column, from name and line alone; take_layout_lines uses the same
    // open_quote_text for a quote left open in the first lines.
    case point_fault::open_quote:
        return {textio::failure::syntax_error, std::string(name) + ":" + std::to_string(line) +
                                                   ": " + std::string(open_quote_text)};
    // Leaves the switch for the return below it, where the column doubles as the number of the
    // absent field: data.csv:3:2: the line has no field 2.
    case point_fault::too_few_fields:
        break;
    }
    return {textio::failure::syntax_error,
            place + "the line has no field " + std::to_string(error.column)};
}

input_failure layout_failure(std::string_view name, const layout_problem& problem) {
    // Byte-order marks and open quotes set unreadable in take_layout_lines and give the status of
    // bad input; the problems layout_finder records leave it false and give usage_status.
    return {problem.unreadable ? textio::failure::syntax_error : usage_status,
            std::string(name) + ":" + std::to_string(problem.line) + ": " + problem.message};
}

} // namespace cli
