// What the fuzz targets share: the end of the run caught as an exception (a report is an
// expected outcome, not a crash), a connection whose bytes come from memory in reads of a
// chosen size, and standard error kept for the target to check.
#pragma once

#include "platform/posix/syscall_table.h"
#include "textio/connection.h"
#include "textio/memory_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzz {

// Thrown by the process end of the table: the report has been written and the end-of-run
// pass made, and the target goes on with its next input.
struct run_ended {
    int status;
};

// The bytes the platform's reads deliver, `chunk` at most per read (0: as many as asked).
struct memory_input {
    std::string_view bytes;
    std::size_t at = 0;
    std::size_t chunk = 0;
};

inline memory_input input;
inline std::string error_output;

inline void end_by_throwing(int status) {
    throw run_ended{status};
}

inline ssize_t read_memory(int, void* buffer, size_t count) {
    std::size_t n = std::min(count, input.bytes.size() - input.at);
    if (input.chunk != 0) n = std::min(n, input.chunk);
    std::memcpy(buffer, input.bytes.data() + input.at, n);
    input.at += n;
    return static_cast<ssize_t>(n);
}

// Only standard error is written to: a report.
inline ssize_t write_error_output(int fd, const void* buffer, size_t count) {
    if (fd != 2) std::abort();
    error_output.append(static_cast<const char*>(buffer), count);
    return static_cast<ssize_t>(count);
}

// Standard input seen as a pipe, so the console connection reads one byte at a time.
inline int not_a_terminal(int) {
    return 0;
}
inline int pipe_status(int, struct stat* status) {
    *status = {};
    status->st_mode = S_IFIFO;
    return 0;
}

inline void install_platform() {
    platform::sys.read = read_memory;
    platform::sys.write = write_error_output;
    platform::sys.exit = end_by_throwing;
    platform::sys.isatty = not_a_terminal;
    platform::sys.fstat = pipe_status;
}

// Starts a new input: the bytes, the size of each read, standard error empty.
inline void begin(std::string_view bytes, std::size_t chunk) {
    input = {bytes, 0, chunk};
    error_output.clear();
}

// The console's default input, unit -4, on standard input that is a pipe.
inline void make_console_connection(textio::connection& c) {
    c.number = -4;
    c.name = "CONIN$";
    c.stream = 0;
    c.kind = textio::stream_kind::standard_stream;
}

// The one report line a failure on `c` writes, for the numbers a read can end with.
inline std::string report_line(int number, const textio::connection& c) {
    const char* text = number == 22   ? "input record too long"
                       : number == 24 ? "end-of-file during read"
                       : number == 59 ? "list-directed I/O syntax error"
                       : number == 64 ? "input conversion error"
                                      : nullptr;
    if (text == nullptr) std::abort();
    return "numrun: severe (" + std::to_string(number) + "): " + text + ", unit " +
           std::to_string(c.number) + ", file " + c.name + "\n";
}

} // namespace fuzz
