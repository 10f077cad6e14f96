// Composing report lines, writing them to standard error, and ending the run.
#include "textio/reports.h"

#include "number/hex_text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "textio/error_line.h"
#include "textio/failure_catalogue.h"
#include "textio/kind_reports.h"
#include "textio/run_end_guard.h"
#include "textio/stack_listing.h"
#include "textio/system_text.h"

#include <algorithm>
#include <charconv>

namespace textio {

namespace {

std::string_view prefix_of(failure_class cls) {
    switch (cls) {
    case failure_class::info:
        return "numrun: info";
    case failure_class::error:
        return "numrun: error";
    default:
        return "numrun: severe";
    }
}

// Where a report line is composed: a growing text, or a fixed buffer that allocates nothing
// (for a fault, which may have struck inside the allocator).
struct text_sink {
    std::string text;
    void append(std::string_view part) { text += part; }
};

template <std::size_t size>
struct fixed_sink {
    char text[size];
    std::size_t length = 0;
    void append(std::string_view part) {
        std::size_t n = std::min(part.size(), size - length);
        std::copy_n(part.data(), n, text + length);
        length += n;
    }
};

template <typename Sink>
void append_number(Sink& out, long value) {
    char digits[32];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error; // 32 digits hold every long
    out.append({digits, static_cast<std::size_t>(end - digits)});
}

template <typename Sink>
void append_hex(Sink& out, long value) {
    out.append(
        number::to_hex(static_cast<unsigned long>(value), number::hex_letters::lower).view());
}

// Fills the catalogue text's placeholders: %d with `unit`, %s with `file`, %lx and %ld with
// `value`.
template <typename Sink>
void fill(Sink& out, std::string_view text, long unit, std::string_view file, long value) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view rest = text.substr(i);
        if (rest.starts_with("%d")) {
            append_number(out, unit), i += 1;
        } else if (rest.starts_with("%s")) {
            out.append(file), i += 1;
        } else if (rest.starts_with("%ld")) {
            append_number(out, value), i += 2;
        } else if (rest.starts_with("%lx")) {
            append_hex(out, value), i += 2;
        } else {
            out.append(text.substr(i, 1));
        }
    }
}

template <typename Sink>
void compose(Sink& out, status_code code, long unit, std::string_view file, long value) {
    std::uint16_t number = number_of(code);
    out.append(prefix_of(class_of(code)));
    out.append(" (");
    append_number(out, number);
    out.append("): ");
    fill(out, entry_of(number).text, unit, file, value); // no text for a number not listed
}

std::string compose(status_code code, long unit, std::string_view file, long value) {
    text_sink out;
    compose(out, code, unit, file, value);
    return std::move(out.text);
}

// How long a console event's report may wait for standard error to take it.
constexpr int console_event_report_ms = 2000;

// Set before main by the connection table; a process without connections has none.
end_of_run_hooks end_hooks{};

void release_all() {
    if (end_hooks.release_all != nullptr) end_hooks.release_all();
}

void stop_writes() {
    if (end_hooks.stop_writes != nullptr) end_hooks.stop_writes();
}

// The place of a report, where its listing starts, is the return address into the routine
// that asked for it.
std::uintptr_t place_of(void* return_address) {
    return reinterpret_cast<std::uintptr_t>(return_address);
}

// The listing starts at `start`: the faulting instruction, or the place of the report.
[[noreturn]] void end_severe(status_code code, std::uintptr_t start) {
    write_stack_listing(0, start);
    release_all();
    platform::exit_process(exit_status_of(code));
}

void report_on(status_code code, connection& c, std::uintptr_t place) {
    bool severe = class_of(code) == failure_class::severe;
    if (severe) claim_run_end();
    if (c.last_os_error != 0) {
        write_error_line(os_text_line(c.last_os_error));
        c.last_os_error = 0;
    }
    c.busy.store(false);
    write_error_line(compose_report_line(code, c.number, c.name));
    if (severe) end_severe(code, place);
}

void report_condition_at(status_code code, std::string_view text, long value,
                         std::uintptr_t place) {
    bool severe = class_of(code) == failure_class::severe;
    if (severe) claim_run_end();
    write_error_line(compose_condition_line(code, text, value));
    if (severe) end_severe(code, place);
}

[[noreturn]] void processor_exception(const platform::exception_info& info, std::uintptr_t place) {
    std::uint16_t number = report_of(info.kind);
    claim_run_end();
    // The report line is composed in a fixed buffer and written before anything allocates:
    // a fault inside the allocator still gets its line, though the listing may then hang.
    fixed_sink<160> line;
    compose(line, severe_status(number), 0, {}, info.code);
    write_error_line({line.text, line.length});
    end_severe(severe_status(number), info.fault_pc != 0 ? info.fault_pc : place);
}

} // namespace

std::string compose_report_line(status_code code, std::int32_t unit, std::string_view file) {
    return compose(code, unit, file, 0);
}

std::string compose_condition_line(status_code code, std::string_view text, long value) {
    return compose(code, 0, text, value);
}

std::string os_text_line(int os_error) {
    return "numrun: " + system_text(os_error);
}

int exit_status_of(status_code code) {
    return number_of(code) & 0xFF;
}

void report_io_failure(status_code code, connection& c) {
    report_on(code, c, place_of(__builtin_return_address(0)));
}

void fail_io(std::uint16_t number, connection& c, int os_error) {
    if (os_error != 0) c.last_os_error = os_error;
    report_on(severe_status(number), c, place_of(__builtin_return_address(0)));
    platform::exit_process(number); // not reached: a severe report ends the run
}

void report_condition(status_code code, std::string_view text, long value) {
    report_condition_at(code, text, value, place_of(__builtin_return_address(0)));
}

void on_processor_fault(const platform::exception_info& info) {
    processor_exception(info, place_of(__builtin_return_address(0)));
}

void on_processor_exception(platform::exception_kind kind) {
    processor_exception(platform::exception_info{kind, 0, 0},
                        place_of(__builtin_return_address(0)));
}

void on_console_event(platform::console_event event) {
    claim_run_end();
    // An event always ends the run: standard error that takes nothing (a pipe nobody reads)
    // holds it up for a moment only.
    write_error_line(
        compose_condition_line(make_status(failure_class::error, failure::console_event),
                               name_of(event), 0),
        console_event_report_ms);
    stop_writes();
    release_all();
    platform::end_by_console_event(event);
}

void stop_run() {
    claim_run_end();
    release_all();
    platform::exit_process(0);
}

void set_end_of_run_hooks(end_of_run_hooks hooks) {
    end_hooks = hooks;
}

} // namespace textio
