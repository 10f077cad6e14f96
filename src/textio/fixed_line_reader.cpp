// The fixed-width line reader: one whole record into a field, byte for byte, blank-padded.
#include "textio/fixed_line_reader.h"

#include "textio/input_records.h"
#include "textio/reports.h"

#include <algorithm>

namespace textio {

void read_fixed_line(connection& c, std::span<char> field) {
    if (!fetch_record(c)) fail_io(failure::end_of_file, c);
    std::string_view record = current_record(c);
    std::size_t n = std::min(record.size(), field.size());
    std::fill(std::copy_n(record.begin(), n, field.begin()), field.end(), ' ');
    if (record.size() > field.size() && !field.empty()) field.back() = line_too_long_mark;
}

} // namespace textio
