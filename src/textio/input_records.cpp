// STUB: replaced by the input line records.
#include "textio/input_records.h"

#include "platform/files.h"

namespace textio {

record_outcome next_record(connection& c) {
    record_state& r = c.records;
    r.buffer.clear();
    char byte;
    bool any = false;
    for (;;) {
        auto got = platform::read_bytes(read_stream(c), &byte, 1);
        if (got.error != 0) return {record_outcome::kind::failure, 39};
        if (got.bytes == 0) {
            if (!any) return {record_outcome::kind::end_of_file};
            break;
        }
        any = true;
        if (byte == '\n') break;
        r.buffer.push_back(byte);
    }
    if (!r.buffer.empty() && r.buffer.back() == '\r') r.buffer.pop_back();
    r.record_begin = r.position = 0;
    r.record_end = r.buffer.size();
    r.has_record = true;
    return {record_outcome::kind::done};
}

std::string_view current_record(const connection& c) {
    const record_state& r = c.records;
    return {r.buffer.data() + r.position, r.record_end - r.position};
}

} // namespace textio
