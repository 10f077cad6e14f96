// What a connection keeps between records: the current record with the readers' position
// in it, and the bytes already taken from the platform that lie beyond it.
#pragma once

#include <cstddef>
#include <vector>

namespace textio {

struct record_state {
    std::vector<char> buffer;     // grows (doubles) for a long line
    std::size_t record_begin = 0; // the current record is buffer[record_begin, record_end)
    std::size_t record_end = 0;
    std::size_t position = 0;   // the readers' position, from record_begin to record_end
    std::size_t kept_begin = 0; // bytes read ahead: buffer[kept_begin, kept_end)
    std::size_t kept_end = 0;
    bool has_record = false; // a record has been fetched and not yet dropped
    bool data_ended = false; // the platform reported the end of the data
};

} // namespace textio
