// Ending a command-line run once, through the end guard that every end of a run claims.
#include "cli/run_end.h"

#include "cli/message_text.h"
#include "cli/output/progress.h"
#include "platform/closed_pipe.h"
#include "platform/files.h"
#include "platform/process.h"
#include "textio/error_line.h"
#include "textio/refusal_statuses.h"
#include "textio/reports.h"
#include "textio/run_end_guard.h"
#include "textio/system_text.h"

#include <atomic>
#include <string>

namespace cli {

namespace {

std::atomic<platform::result_file*> result_file{}; // the file to place or remove, if any
// Both are atomics because an interrupt or end request can read them on another thread while the
// run is still opening its output.
std::atomic<platform::placing> result_placing{platform::placing::never_replace};

void write_diagnostic(std::string_view message) {
    // Comes before the empty check, so that a run with nothing to say still loses its progress
    // line.
    clear_progress();
    if (message.empty()) return;
    textio::write_error_line("dydx: " + escaped_controls(message));
}

void remove_result_file() {
    if (platform::result_file* file = result_file.load()) platform::discard_result_file(*file);
}

// The result put in place after a run that succeeded; a refusal is the run's outcome then.
run_outcome placed(run_outcome outcome) {
    platform::result_file* file = result_file.load();
    // Null when the output is a standard stream, a device or a pipe: nothing to place, and the
    // outcome passes through unchanged.
    if (file == nullptr) return outcome;
    int error = platform::place_result_file(*file, result_placing.load());
    if (error == 0) return outcome;
    // Replaces the whole outcome, so a note from the successful run is dropped in favour of the
    // refusal.
    return failure_on(refusal_status(error), file->path, error);
}

} // namespace

run_outcome failure_on(int status, std::string_view name, int error) {
    return {status, std::string(name) + ": " + textio::system_text(error), false};
}

run_outcome out_of_memory() {
    return {textio::failure::no_memory,
            textio::system_text(platform::refusal_code(platform::refusal_kind::no_memory)), false};
}

int refusal_status(int error) {
    return textio::command_line_status(platform::classify_refusal(error));
}

void keep_result_file(platform::result_file& file, platform::placing how) {
    // Stored before the pointer: whoever sees the file must also see how it is to be placed.
    result_placing = how;
    result_file = &file;
}

void end_command_line(run_outcome outcome) {
    textio::claim_run_end();
    // A closed output carries status 0 too, yet its result is incomplete, so it must not be
    // placed.
    if (outcome.status == 0 && !outcome.output_closed)
        outcome = placed(std::move(outcome));
    else
        remove_result_file();
    // Follows the placing, whose refusal may have changed the message and the status.
    write_diagnostic(outcome.message);
    if (outcome.output_closed) platform::end_by_closed_pipe();
    platform::exit_process(outcome.status);
}

void on_interrupt(platform::console_event event) {
    textio::claim_run_end();
    remove_result_file();
    clear_progress();
    platform::end_by_console_event(event);
}

void on_end_request(platform::end_request request) {
    textio::claim_run_end();
    remove_result_file();
    clear_progress();
    platform::end_by_request(request);
}

void remove_result_file_on_fault() {
    // The hook loads the pointer only when it runs, so it may be set before any result file is
    // kept.
    textio::set_end_of_run_hooks({nullptr, remove_result_file});
}

} // namespace cli
