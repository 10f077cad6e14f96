// One table from the kind of a refusal to its status, for both front ends: the dialogue's
// report (with or without the platform's text line before it) and the command line's exit
// status, which is the same number except in the departures listed below it.
#pragma once

#include "platform/files.h"
#include "textio/failure_catalogue.h"
#include "textio/status_code.h"

#include <cstdint>

namespace textio {

struct refusal_status {
    platform::refusal_kind kind;
    std::uint16_t report; // the dialogue's report for a refused open
    bool with_os_text;    // the platform's own text line comes before the report
};
inline constexpr refusal_status refusal_statuses[] = {
    {platform::refusal_kind::not_found, failure::file_not_found, false},
    {platform::refusal_kind::denied, failure::access_denied, false},
    {platform::refusal_kind::exists, failure::file_exists, false},
    {platform::refusal_kind::bad_name, failure::bad_file_name, false},
    {platform::refusal_kind::no_device, failure::no_such_device, false},
    {platform::refusal_kind::too_many_files, failure::open_failure, false},
    {platform::refusal_kind::broken_pipe, failure::open_failure, true},
    {platform::refusal_kind::no_memory, failure::open_failure, true},
    {platform::refusal_kind::other, failure::open_failure, true},
};

// Where the command line's status is not the dialogue's report: it says "no memory" with
// 41 wherever memory runs out, an open among them.
struct refusal_departure {
    platform::refusal_kind kind;
    std::uint16_t status;
};
inline constexpr refusal_departure command_line_departures[] = {
    {platform::refusal_kind::no_memory, failure::no_memory},
};

constexpr const refusal_status& refusal_status_of(platform::refusal_kind kind) {
    for (const refusal_status& row : refusal_statuses)
        if (row.kind == kind) return row;
    return refusal_statuses[std::size(refusal_statuses) - 1]; // `other`, the last row
}

// The command line's exit status for a refusal of this kind.
constexpr std::uint16_t command_line_status(platform::refusal_kind kind) {
    for (const refusal_departure& row : command_line_departures)
        if (row.kind == kind) return row.status;
    return refusal_status_of(kind).report;
}

// Every kind has one row, `other` last, and every status is a severe report of the catalogue.
constexpr bool refusal_statuses_hold() {
    for (const refusal_status& row : refusal_statuses) {
        int rows = 0;
        for (const refusal_status& other : refusal_statuses)
            rows += other.kind == row.kind;
        if (rows != 1 || !is_severe_report(row.report) ||
            !is_severe_report(command_line_status(row.kind)))
            return false;
    }
    return refusal_statuses[std::size(refusal_statuses) - 1].kind == platform::refusal_kind::other;
}
static_assert(refusal_statuses_hold());

} // namespace textio
