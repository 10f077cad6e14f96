// Input line records: cutting the bytes of a connection into lines.
#pragma once

#include "textio/connection.h"
#include "textio/failure_catalogue.h"
#include "textio/reports.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace textio {

// Why a record could not be had.
enum class record_failure {
    none,
    too_long,   // no memory to hold the line
    read_error, // the platform refused a read or a seek (its errno in last_os_error)
    no_memory,  // no memory for the record buffer at all
};

struct record_outcome {
    enum class kind { done, end_of_file, failure };
    kind result;
    record_failure error = record_failure::none;
};

// The report of each record failure.
struct record_failure_report {
    record_failure failure;
    std::uint16_t report;
};
inline constexpr record_failure_report record_failure_reports[] = {
    {record_failure::too_long, failure::record_too_long},
    {record_failure::read_error, failure::read_error},
    {record_failure::no_memory, failure::no_memory},
};

static_assert(std::ranges::all_of(record_failure_reports, [](const record_failure_report& row) {
    return is_severe_report(row.report);
}));

constexpr std::uint16_t report_of(record_failure f) {
    for (const record_failure_report& row : record_failure_reports)
        if (row.failure == f) return row.report;
    return failure::read_error; // not reached: every failure has its row
}

// Makes the next record of the connection the current one, its position at its first byte.
// LF ends a line and a CR right before it goes with it; a record of the one byte 0x1A is
// the end-of-file mark. A failure keeps the platform's errno in `c.last_os_error`.
record_outcome next_record(connection& c);

// The current record and the readers' position in it. Inline, with fetch_record, since
// the readers make both calls for every record.
inline std::string_view current_record(const connection& c) {
    const record_state& r = c.records;
    if (!r.has_record) return {};
    return {r.buffer.data() + r.position, r.record_end - r.position};
}

// next_record for a reader that reports every failure: true when a record was made
// current, false at end of file; a failure ends the run with its report.
inline bool fetch_record(connection& c) {
    record_outcome got = next_record(c);
    if (got.result == record_outcome::kind::failure) fail_io(report_of(got.error), c);
    return got.result == record_outcome::kind::done;
}

// The size of the record buffer before any line has needed more.
inline constexpr std::size_t record_buffer_start = 8192;

} // namespace textio
