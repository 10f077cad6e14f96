// The connection table: a fixed set of slots, each published by an atomic state once its
// connection is complete, so the console-event thread, the one other reader, never sees a
// half-built entry and never closes a connection that the tool's thread is releasing.
#include "textio/connection_table.h"

#include "platform/process.h"
#include "textio/connection_opening.h"
#include "textio/file_names.h"
#include "textio/reports.h"

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace textio {

namespace {

enum class slot_state { free, building, connected, releasing };

struct slot {
    std::atomic<slot_state> state{slot_state::free};
    connection entry;
};

// The tool uses four numbers; the rest are spare.
constexpr std::size_t slot_count = 16;

struct connection_table {
    slot slots[slot_count];
    std::atomic<bool> pass_made{false};      // the end-of-run pass runs at most once
    std::atomic<bool> writes_stopped{false}; // the run is ending on another thread
} table;

// Every ending of the run lets go of the table's connections through the reports. Set before
// main, so that any thread that ends the run finds it.
[[maybe_unused]] const bool end_of_run_hooks_set =
    (set_end_of_run_hooks({stop_line_writes, release_all_connections}), true);

slot* find_slot(std::int32_t number) {
    for (slot& s : table.slots)
        if (s.state.load(std::memory_order_acquire) == slot_state::connected &&
            s.entry.number == number)
            return &s;
    return nullptr;
}

// Every field of the connection, as a new one has it; the flags are stores, since the event
// thread may read them at any time.
void reset(connection& c, std::int32_t number) {
    c.number = number;
    c.name.clear();
    c.stream = -1;
    c.kind = stream_kind::file;
    c.read_only = false;
    c.last_os_error = 0;
    c.busy.store(false);
    c.writing.store(false);
    c.records = record_state{};
}

// A free slot, taken for building a connection of `number` (still not connected).
slot& take_slot(std::int32_t number) {
    for (slot& s : table.slots) {
        slot_state expected = slot_state::free;
        if (s.state.compare_exchange_strong(expected, slot_state::building)) {
            reset(s.entry, number);
            return s;
        }
    }
    connection half_made;
    half_made.number = number;
    fail_io(failure::no_memory, half_made);
}

void publish(slot& s) {
    s.state.store(slot_state::connected, std::memory_order_release);
}

// Releases a connected slot unless another thread got to it first.
void release_slot(slot& s) {
    slot_state expected = slot_state::connected;
    if (!s.state.compare_exchange_strong(expected, slot_state::releasing)) return;
    connection& c = s.entry;
    bool owned = c.kind == stream_kind::file || c.kind == stream_kind::device;
    if (owned) {
        if (int error = platform::close_file(c.stream); error != 0)
            fail_io(failure::close_error, c, error);
    }
    s.state.store(slot_state::free, std::memory_order_release);
}

// The name a connection opens, or report 41 when there is no memory for it.
resolved_name resolve_for(connection& c, std::string_view name_field) {
    try {
        resolved_name resolved = resolve_file_name(name_field);
        c.name = resolved.name;
        return resolved;
    } catch (const std::bad_alloc&) {
        fail_io(failure::no_memory, c);
    }
}

} // namespace

connection* find_connection(std::int32_t number) {
    slot* s = find_slot(number);
    return s == nullptr ? nullptr : &s->entry;
}

connection& connection_for(std::int32_t number) {
    if (connection* c = find_connection(number)) return *c;
    slot& s = take_slot(number);
    connection& c = s.entry;
    if (number != console_input && number != console_output)
        fail_io(failure::open_failure, c); // only the console connections come by use
    c.kind = stream_kind::standard_stream;
    c.stream = number == console_input ? platform::standard_input : platform::standard_output;
    c.name = number == console_input ? "CONIN$" : "CONOUT$";
    publish(s);
    return c;
}

void connect_file(std::int32_t number, std::string_view name_field, file_status status) {
    slot& s = take_slot(number);
    connection& c = s.entry;
    resolved_name resolved = resolve_for(c, name_field);
    if (find_slot(number) != nullptr) fail_io(failure::open_failure, c); // one stream a number
    open_resolved(c, resolved, status);
    publish(s);
}

void release_connection(std::int32_t number) {
    if (slot* s = find_slot(number)) release_slot(*s);
}

void release_all_connections() {
    if (table.pass_made.exchange(true)) return;
    for (slot& s : table.slots)
        if (!s.entry.busy.load()) release_slot(s); // a busy one is in a transfer elsewhere
}

void begin_line_write(connection& c) {
    // Both flags are sequentially consistent, so either this write sees the stop and waits
    // for the process to end, or the stopping thread sees this write and waits for it.
    c.writing.store(true);
    if (!table.writes_stopped.load()) return;
    c.writing.store(false);
    platform::park_forever();
}

void end_line_write(connection& c) {
    c.writing.store(false);
}

void stop_line_writes() {
    table.writes_stopped.store(true);
    // Only writes to files are waited for: a write to a pipe or a terminal may block for as
    // long as its reader stalls, and an interrupt must still end the run then. A file write
    // takes microseconds; the bound only guards against a stalled file system.
    // Only a connected slot's entry is complete: the state is read first, and its release
    // ordering makes the kind safe to read.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (slot& s : table.slots) {
        if (s.state.load(std::memory_order_acquire) != slot_state::connected ||
            s.entry.kind != stream_kind::file)
            continue;
        while (s.entry.writing.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

} // namespace textio
