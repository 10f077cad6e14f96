// What a connection keeps between records: the current record with the readers' position
// in it, and the bytes already taken from the platform that lie beyond it.
#pragma once

#include <cstddef>
#include <vector>

namespace textio {

// How the bytes of a connection are taken from the platform, chosen at its first record.
enum class input_mode {
    undecided,
    bulk,      // a file or a device: each read asks for the free buffer space
    terminal,  // standard input from a terminal: read as in bulk; the terminal may hang up
    seek_back, // standard input redirected from a file: read ahead, then seek back to just
               // after the terminator, so the file is never left beyond the current record
    byte_wise, // standard input from a pipe: one byte per read, never beyond the terminator
};

struct record_state {
    std::vector<char> buffer;     // grows (doubles) for a long line, never shrinks
    std::size_t record_begin = 0; // the current record is buffer[record_begin, record_end)
    std::size_t record_end = 0;
    std::size_t position = 0;   // the readers' position, from record_begin to record_end
    std::size_t kept_begin = 0; // bytes read ahead: buffer[kept_begin, kept_end)
    std::size_t kept_end = 0;
    bool has_record = false; // a record has been fetched and not yet dropped
    bool data_ended = false; // the data has ended (or the end-of-file mark was met)
    input_mode mode = input_mode::undecided;
};

} // namespace textio
