// The failure catalogue: each report number with its class and text, in report-number
// order. Visible at compile time, so the tables that map kinds to reports are checked against
// it where they stand.
#pragma once

#include "textio/status_code.h"

#include <algorithm>
#include <string_view>

namespace textio {

struct catalogue_entry {
    std::uint16_t number;
    failure_class cls;
    // May hold "%d" (the connection number), "%s" (its name, or an event's name) and, for
    // report 172, "%lx" and "%ld" (the exception code in hexadecimal and decimal).
    std::string_view text;
};

namespace catalogue_detail {
inline constexpr failure_class severe = failure_class::severe;

inline constexpr catalogue_entry failure_catalogue[] = {
    {9, severe, "permission to access file denied, unit %d, file %s"},
    {10, severe, "cannot overwrite existing file, unit %d, file %s"},
    {22, severe, "input record too long, unit %d, file %s"},
    {24, severe, "end-of-file during read, unit %d, file %s"},
    {28, severe, "CLOSE error, unit %d, file %s"},
    {29, severe, "file not found, unit %d, file %s"},
    {30, severe, "open failure, unit %d, file %s"},
    {38, severe, "error during write, unit %d, file %s"},
    {39, severe, "error during read, unit %d, file %s"},
    {41, severe, "insufficient virtual memory"},
    {42, severe, "no such device, unit %d, file %s"},
    {43, severe, "file name specification error, unit %d, file %s"},
    {47, severe, "write to READONLY file, unit %d, file %s"},
    {59, severe, "list-directed I/O syntax error, unit %d, file %s"},
    {64, severe, "input conversion error, unit %d, file %s"},
    {157, severe, "Program Exception - access violation"},
    {158, severe, "Program Exception - datatype misalignment"},
    {159, severe, "Program Exception - breakpoint"},
    {160, severe, "Program Exception - single step"},
    {161, severe, "Program Exception - array bounds exceeded"},
    {162, severe, "Program Exception - denormal floating-point operand"},
    {163, severe, "Program Exception - floating stack check"},
    {164, severe, "Program Exception - integer divide by zero"},
    {165, severe, "Program Exception - integer overflow"},
    {166, severe, "Program Exception - privileged instruction"},
    {167, severe, "Program Exception - in page error"},
    {168, severe, "Program Exception - illegal instruction"},
    {169, severe, "Program Exception - noncontinuable exception"},
    {170, severe, "Program Exception - stack overflow"},
    {171, severe, "Program Exception - invalid disposition"},
    {172, severe, "Program Exception - exception code = 0x%lx (%ld)"},
    {200, failure_class::error, "program aborting due to %s event"},
};

static_assert(std::ranges::is_sorted(failure_catalogue, {}, &catalogue_entry::number));
} // namespace catalogue_detail

using catalogue_detail::failure_catalogue;

// The entry of a report number; one with number 0, class success and no text when the
// catalogue has none.
constexpr catalogue_entry entry_of(std::uint16_t number) {
    for (const catalogue_entry& entry : failure_catalogue)
        if (entry.number == number) return entry;
    return {0, failure_class::success, {}};
}

// True when `number` is a report of class severe: the check of every table that maps a kind
// of failure to its report.
constexpr bool is_severe_report(std::uint16_t number) {
    return entry_of(number).cls == failure_class::severe;
}

} // namespace textio
