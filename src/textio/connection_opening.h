// Opening what a resolved name designates on a half-made connection: a file, a device or a
// standard stream, with the report for each refusal of the platform.
#pragma once

#include "textio/connection.h"
#include "textio/file_names.h"

#include <cstdint>

namespace textio {

// What an open asks of the name: an existing file to read (old) or a file to create (new).
enum class file_status { old_file, new_file };

// Fills the stream, kind and read-only mark of `c` (whose number and name are set), or ends
// the run with the refusal's report on `c`. An input is opened for reading only and takes a
// shared lock; an output is created (never over an existing name) and takes an exclusive
// lock; a lock held elsewhere is a sharing conflict.
void open_resolved(connection& c, const resolved_name& resolved, file_status status);

struct refusal_report {
    std::uint16_t number;
    bool with_os_text; // the platform's own text line comes before the report
};

// The report for an open that the platform refused with its code `error`.
refusal_report report_for_open_refusal(int error);

} // namespace textio
