// Input line records: the bytes of a connection cut into lines, with the bytes read beyond
// the current line kept for the next one (except on standard input, which is never taken
// beyond the current line).
#include "textio/input_records.h"

#include "platform/files.h"
#include "platform/signals.h"
#include "textio/reports.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace textio {

namespace {

using kind = record_outcome::kind;
constexpr record_outcome done{kind::done};
constexpr record_outcome end_of_file{kind::end_of_file};
constexpr std::size_t none = static_cast<std::size_t>(-1);

// Standard input redirected from a file reads this much ahead: a typical line fits, so a
// record costs one read and one seek.
constexpr std::size_t read_ahead = 256;

input_mode choose_mode(const connection& c) {
    int fd = read_stream(c);
    if (fd != platform::standard_input) return input_mode::bulk;
    if (platform::is_terminal(fd)) return input_mode::terminal;
    return platform::is_seekable(fd) ? input_mode::seek_back : input_mode::byte_wise;
}

// A terminal whose other side closes fails the read in progress (EIO), or ends the next one,
// and sends the window-CLOSE event, in either order: the read's outcome is then that event.
void take_hang_up(const connection& c, const platform::read_outcome& got) {
    bool failed = got.error == EIO || (got.error == 0 && got.bytes == 0);
    if (c.records.mode == input_mode::terminal && failed &&
        platform::terminal_hung_up(read_stream(c)))
        on_console_event(platform::console_event::window_close);
}

std::size_t read_size(const record_state& r) {
    std::size_t room = r.buffer.size() - r.kept_end;
    switch (r.mode) {
    case input_mode::byte_wise:
        return 1;
    case input_mode::seek_back:
        return std::min(room, read_ahead);
    default:
        return room;
    }
}

// Resizes the buffer; false when the memory cannot be had.
bool resize(std::vector<char>& buffer, std::size_t size) {
    try {
        buffer.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

bool grow(std::vector<char>& buffer) {
    return buffer.size() <= buffer.max_size() / 2 && resize(buffer, buffer.size() * 2);
}

// Moves the kept bytes (a line begun but not ended) to the front of the buffer.
void compact(record_state& r) {
    std::copy(r.buffer.begin() + static_cast<std::ptrdiff_t>(r.kept_begin),
              r.buffer.begin() + static_cast<std::ptrdiff_t>(r.kept_end), r.buffer.begin());
    r.kept_end -= r.kept_begin;
    r.kept_begin = 0;
}

// The index of the first LF among the kept bytes from `from` on, or `none`.
std::size_t find_line_end(const record_state& r, std::size_t from) {
    const void* lf = std::memchr(r.buffer.data() + from, '\n', r.kept_end - from);
    return lf == nullptr ? none
                         : static_cast<std::size_t>(static_cast<const char*>(lf) - r.buffer.data());
}

// One platform read appended to the kept bytes, the buffer doubled first when it is full.
record_outcome read_more(connection& c) {
    record_state& r = c.records;
    if (r.kept_end == r.buffer.size() && !grow(r.buffer))
        return {kind::failure, record_failure::too_long};
    platform::read_outcome got;
    {
        transfer_guard busy(c);
        got = platform::read_bytes(read_stream(c), r.buffer.data() + r.kept_end, read_size(r));
    }
    take_hang_up(c, got);
    // A broken pipe on standard input is the end of the input, its text kept for the report.
    if (got.error != 0 &&
        platform::classify_refusal(got.error) == platform::refusal_kind::broken_pipe &&
        read_stream(c) == platform::standard_input) {
        c.last_os_error = got.error;
        got = {0, 0};
    }
    if (got.error != 0) {
        c.last_os_error = got.error;
        return {kind::failure, record_failure::read_error};
    }
    if (got.bytes == 0) r.data_ended = true;
    r.kept_end += got.bytes;
    return done;
}

// Gives back to standard input the bytes read beyond the current line.
record_outcome seek_back(connection& c) {
    record_state& r = c.records;
    if (r.mode != input_mode::seek_back || r.kept_end == r.kept_begin) return done;
    int error;
    {
        transfer_guard busy(c);
        error = platform::seek_relative(read_stream(c),
                                        -static_cast<long long>(r.kept_end - r.kept_begin));
    }
    if (error != 0) {
        c.last_os_error = error;
        return {kind::failure, record_failure::read_error};
    }
    r.kept_end = r.kept_begin;
    return done;
}

// Makes buffer[kept_begin, end) the current record; the next one starts at `next`.
record_outcome take_record(connection& c, std::size_t end, std::size_t next) {
    record_state& r = c.records;
    r.record_begin = r.position = r.kept_begin;
    r.record_end = end;
    r.kept_begin = next;
    bool terminated = next > end;
    if (terminated && end > r.record_begin && r.buffer[end - 1] == '\r') --r.record_end;
    if (record_outcome sought = seek_back(c); sought.result != kind::done) return sought;
    if (r.record_end - r.record_begin == 1 && r.buffer[r.record_begin] == '\x1a') {
        // The end-of-file mark: nothing after it is handed out.
        r.data_ended = true;
        r.kept_begin = r.kept_end;
        return end_of_file;
    }
    r.has_record = true;
    return done;
}

} // namespace

record_outcome next_record(connection& c) {
    record_state& r = c.records;
    r.has_record = false;
    if (r.mode == input_mode::undecided) r.mode = choose_mode(c);
    if (r.buffer.empty() && !resize(r.buffer, record_buffer_start))
        return {kind::failure, record_failure::no_memory};

    std::size_t line_end = find_line_end(r, r.kept_begin);
    if (line_end == none) {
        compact(r);
        while (line_end == none && !r.data_ended) {
            std::size_t scanned = r.kept_end;
            if (record_outcome got = read_more(c); got.result != kind::done) return got;
            line_end = find_line_end(r, scanned);
        }
    }
    if (line_end != none) return take_record(c, line_end, line_end + 1);
    // The data has ended: a line begun without a terminator is the last record.
    if (r.kept_begin == r.kept_end) return end_of_file;
    return take_record(c, r.kept_end, r.kept_end);
}

} // namespace textio
