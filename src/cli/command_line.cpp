// The command-line run: options, then the input and the output opened, then the stream.
#include "cli/command_line.h"

#include "cli/auto_window_run.h"
#include "cli/help_text.h"
#include "cli/options.h"
#include "cli/output/progress.h"
#include "cli/pipeline.h"
#include "cli/run_end.h"
#include "cli/stream_opening.h"
#include "cli/thread_budget.h"
#include "platform/closed_pipe.h"
#include "platform/files.h"
#include "platform/processors.h"
#include "platform/result_file.h"
#include "platform/signals.h"
#include "textio/process_start.h"
#include "textio/status_code.h"

#include <algorithm>

namespace cli {

namespace {

// The text of --help or --version on standard output, whose failure is a write error.
run_outcome shown(std::string_view text) {
    int error = platform::write_bytes(platform::standard_output, text.data(), text.size());
    if (platform::is_closed_pipe(error)) return {0, {}, true};
    if (error != 0) return failure_on(textio::failure::write_error, "standard output", error);
    return {};
}

} // namespace

run_outcome run_command_line(int argc, char** argv, std::size_t read_bytes) {
    const unsigned closed_streams = textio::start_process();
    parsed_options parsed = parse_options(argc, argv);
    switch (parsed.what) {
    case request::help:
        return shown(help_text());
    case request::version:
        return shown(version_line());
    case request::usage_error:
        return {usage_status, usage_error_text(parsed.problem), false};
    case request::run:
        break;
    }
    // Before any other thread, which leaves the interrupts and end requests to the event
    // thread; a fault's report removes the temporary too.
    platform::start_console_event_thread(on_interrupt, on_end_request);
    remove_result_file_on_fault();
    const options& chosen = parsed.chosen;
    static platform::result_file file; // an interrupt may remove it at any time
    // The null device stands in for a closed standard input only so that no file takes its
    // number: reading it would be an empty input that was never given.
    const bool reads_standard_input = !chosen.input || *chosen.input == "-";
    if (reads_standard_input && (closed_streams & (1u << platform::standard_input)) != 0)
        return {textio::failure::read_error, "standard input: closed", false};
    stream_ends ends;
    if (std::optional<run_outcome> refused = open_stream_ends(chosen, ends, file)) return *refused;
    ends.output_on_terminal = platform::is_terminal(ends.output_fd);
    start_progress(!chosen.quiet && platform::is_terminal(platform::standard_error));
    // The default threads of a wide file read shorter chunks (thread_budget.h); a test's
    // shorter reads stay.
    const thread_plan plan = chosen.threads != 0
                                 ? thread_plan{chosen.threads, tuning::chunk_read_bytes}
                                 : default_plan(platform::usable_processors(), chosen.y.size());
    const std::size_t read = std::min(read_bytes, plan.read_bytes);
    const unsigned threads = threads_within_memory(plan.threads, chosen.y.size(), read);
    if (chosen.auto_window) return run_with_chosen_window(chosen, threads, ends, read);
    return run_pipeline(chosen, threads, ends, read);
}

} // namespace cli
