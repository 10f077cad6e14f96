// Ending the run once: a lock taken by the first end and never given back, so an interrupt
// that comes while a failure is reported (or the result is placed) waits for that end.
#include "cli/run_end.h"

#include "cli/progress.h"
#include "platform/closed_pipe.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "textio/error_line.h"
#include "textio/status_code.h"

#include <atomic>
#include <mutex>
#include <string>

namespace cli {

namespace {

std::mutex end_lock;                               // held by the end in progress
std::atomic<platform::result_file*> result_file{}; // the file to place or remove, if any

void write_diagnostic(std::string_view message) {
    std::string line = "dydx: ";
    line.append(message);
    clear_progress();
    textio::write_error_line(line);
}

[[noreturn]] void end_failed(int status, std::string_view message) {
    end_lock.lock();
    if (platform::result_file* file = result_file.load()) platform::discard_result_file(*file);
    write_diagnostic(message);
    platform::exit_process(status);
}

} // namespace

std::string reason_text(int error) {
    std::string text = platform::error_text(error);
    return text.empty() ? "error " + std::to_string(error) : text;
}

int open_status(int error) {
    using platform::refusal_kind;
    using namespace textio::failure;
    switch (platform::classify_refusal(error)) {
    case refusal_kind::not_found:
        return file_not_found;
    case refusal_kind::denied:
        return access_denied;
    case refusal_kind::exists:
        return file_exists;
    case refusal_kind::bad_name:
        return bad_file_name;
    case refusal_kind::no_memory:
        return no_memory;
    default:
        return open_failure;
    }
}

void keep_result_file(platform::result_file& file) {
    result_file = &file;
}

void fail(int status, std::string_view message) {
    end_failed(status, message);
}

void fail_on(int status, std::string_view name, int error) {
    end_failed(status, std::string(name) + ": " + reason_text(error));
}

void fail_out_of_memory() {
    end_failed(textio::failure::no_memory,
               reason_text(platform::refusal_code(platform::refusal_kind::no_memory)));
}

void end_by_closed_output() {
    end_lock.lock();
    if (platform::result_file* file = result_file.load()) platform::discard_result_file(*file);
    clear_progress();
    platform::end_by_closed_pipe();
}

void finish_run() {
    end_lock.lock();
    clear_progress();
    if (platform::result_file* file = result_file.load()) {
        int error = platform::place_result_file(*file);
        if (error != 0) {
            write_diagnostic(file->path + ": " + reason_text(error));
            platform::exit_process(open_status(error));
        }
    }
    platform::exit_process(0);
}

void on_interrupt(platform::console_event event) {
    end_lock.lock();
    if (platform::result_file* file = result_file.load()) platform::discard_result_file(*file);
    clear_progress();
    platform::end_by_console_event(event);
}

} // namespace cli
