// Input line records: cutting the bytes of a connection into lines.
#pragma once

#include "textio/connection.h"
#include "textio/reports.h"

#include <cstddef>
#include <string_view>

namespace textio {

struct record_outcome {
    enum class kind { done, end_of_file, failure };
    kind result;
    int error = 0; // the report number of a failure (22, 39 or 41)
};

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
    if (got.result == record_outcome::kind::failure)
        fail_io(static_cast<std::uint16_t>(got.error), c);
    return got.result == record_outcome::kind::done;
}

// The size of the record buffer before any line has needed more.
inline constexpr std::size_t record_buffer_start = 8192;

} // namespace textio
