// A connection: a connection number tied to a file, a standard stream or a device.
#pragma once

#include "textio/record_state.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace textio {

enum class stream_kind {
    file,            // a file the tool opened; closed at release
    standard_stream, // one of the process's standard streams; never closed
    console,         // CON: standard input for reads, standard output for writes
    device,          // a device opened by name; closed at release
};

// A slot's connection is made afresh field by field (reset, in connection_table.cpp): a field
// added here is added there.
struct connection {
    std::int32_t number = 0;
    std::string name; // the absolute path, the reserved name, "CONIN$" or "CONOUT$"
    int stream = -1;  // the platform's stream (unused for `console`)
    stream_kind kind = stream_kind::file;
    bool read_only = false;
    int last_os_error = 0;            // platform code of the last refused request on it
    std::atomic<bool> busy{false};    // a transfer is working on it; read by the event thread
    std::atomic<bool> writing{false}; // a line is being handed to the platform
    record_state records;
};

// The descriptor that a read or a write on the connection uses, chosen anew for each
// transfer (CON reads standard input and writes standard output). The writer refuses a
// connection that could be opened for reading only (report 47) before it asks for a stream.
int read_stream(const connection& c);
int write_stream(const connection& c);

// Marks a connection busy for the length of one transfer.
class transfer_guard {
  public:
    explicit transfer_guard(connection& c) : c_(c) { c_.busy.store(true); }
    ~transfer_guard() { c_.busy.store(false); }
    transfer_guard(const transfer_guard&) = delete;
    transfer_guard& operator=(const transfer_guard&) = delete;

  private:
    connection& c_;
};

} // namespace textio
