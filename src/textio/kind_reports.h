// What the platform's kinds stand for in the reports: the report of each processor
// exception, the name each console event puts into report 200. Tables of pairs, checked
// against the failure catalogue at compile time.
#pragma once

#include "platform/signals.h"
#include "textio/failure_catalogue.h"

#include <cstdint>
#include <string_view>

namespace textio {

// The report of each processor exception, and the one of every exception with none of its
// own (its code in the text).
struct exception_report {
    platform::exception_kind kind;
    std::uint16_t report;
};
inline constexpr std::uint16_t other_exception_report = 172;
inline constexpr exception_report exception_reports[] = {
    {platform::exception_kind::access_violation, 157},
    {platform::exception_kind::datatype_misalignment, 158},
    {platform::exception_kind::breakpoint, 159},
    {platform::exception_kind::single_step, 160},
    {platform::exception_kind::array_bounds_exceeded, failure::array_bounds},
    {platform::exception_kind::integer_divide_by_zero, 164},
    {platform::exception_kind::integer_overflow, 165},
    {platform::exception_kind::privileged_instruction, 166},
    {platform::exception_kind::in_page_error, 167},
    {platform::exception_kind::illegal_instruction, 168},
    {platform::exception_kind::stack_overflow, 170},
    {platform::exception_kind::denormal_operand, 162},
    {platform::exception_kind::float_stack_check, 163},
    {platform::exception_kind::noncontinuable_exception, 169},
    {platform::exception_kind::invalid_disposition, 171},
    {platform::exception_kind::other, other_exception_report},
};

// Each row a severe processor-exception report of the catalogue, no kind or report twice.
constexpr bool exception_reports_hold() {
    for (const exception_report& row : exception_reports) {
        if (!is_severe_report(row.report) ||
            !entry_of(row.report).text.starts_with("Program Exception - "))
            return false;
        for (const exception_report& other : exception_reports)
            if (&other != &row && (other.kind == row.kind || other.report == row.report))
                return false;
    }
    return true;
}
static_assert(exception_reports_hold());

constexpr std::uint16_t report_of(platform::exception_kind kind) {
    for (const exception_report& row : exception_reports)
        if (row.kind == kind) return row.report;
    return other_exception_report;
}

// The name each console event puts into report 200.
struct event_name {
    platform::console_event event;
    std::string_view name;
};
inline constexpr event_name event_names[] = {
    {platform::console_event::control_c, "control-C"},
    {platform::console_event::control_break, "control-BREAK"},
    {platform::console_event::window_close, "window-CLOSE"},
};

constexpr std::string_view name_of(platform::console_event event) {
    for (const event_name& row : event_names)
        if (row.event == event) return row.name;
    return {};
}

} // namespace textio
