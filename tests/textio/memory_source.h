// A test double for the platform's reads: a connection whose bytes come from memory, in
// reads of at most `chunk` bytes, with an optional refusal at the Nth read. It swaps
// platform::sys.read and puts the real calls back when it goes.
#pragma once

#include "platform/posix/syscall_table.h"
#include "textio/connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace textio_test {

class memory_source {
  public:
    static constexpr std::size_t whole = static_cast<std::size_t>(-1);

    // `fail_at`: the read (counted from 1) that is refused with `fail_errno`; 0 for none.
    explicit memory_source(std::string_view bytes, std::size_t chunk = whole, int fail_at = 0,
                           int fail_errno = EIO) {
        state() = {std::string(bytes), 0, chunk, fail_at, fail_errno, 0, 0};
        platform::sys.read = read;
    }
    ~memory_source() { platform::sys = platform::real_syscalls; }
    memory_source(const memory_source&) = delete;
    memory_source& operator=(const memory_source&) = delete;

    // How many reads were made, and the largest count one asked for.
    static int reads() { return state().reads; }
    static std::size_t largest_request() { return state().largest; }

  private:
    struct source {
        std::string bytes;
        std::size_t at;
        std::size_t chunk;
        int fail_at;
        int fail_errno;
        int reads;
        std::size_t largest;
    };
    static source& state() {
        static source s;
        return s;
    }
    static ssize_t read(int, void* buffer, size_t count) {
        source& s = state();
        s.largest = std::max(s.largest, count);
        if (++s.reads == s.fail_at) {
            errno = s.fail_errno;
            return -1;
        }
        std::size_t n = std::min({count, s.chunk, s.bytes.size() - s.at});
        std::memcpy(buffer, s.bytes.data() + s.at, n);
        s.at += n;
        return static_cast<ssize_t>(n);
    }
};

// A data-file connection as the connection table makes it: unit 7 on a file descriptor that
// the memory source serves.
inline void make_file_connection(textio::connection& c) {
    c.number = 7;
    c.name = "/data/points.dat";
    c.stream = 99;
    c.kind = textio::stream_kind::file;
}

// The console's default input (unit -4, CONIN$), read through the memory source as if it
// were a terminal.
inline void make_console_connection(textio::connection& c) {
    c.number = -4;
    c.name = "CONIN$";
    c.stream = 98; // not standard input, so every read asks for the free buffer space
    c.kind = textio::stream_kind::standard_stream;
}

} // namespace textio_test
