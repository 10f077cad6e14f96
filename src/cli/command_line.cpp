// The command-line run: options, then the input and the output opened, then the stream.
#include "cli/command_line.h"

#include "cli/help_text.h"
#include "cli/options.h"
#include "cli/pipeline.h"
#include "cli/progress.h"
#include "cli/run_end.h"
#include "platform/files.h"
#include "platform/numeric_environment.h"
#include "platform/process.h"
#include "platform/processors.h"
#include "platform/result_file.h"
#include "platform/signals.h"
#include "textio/reports.h"
#include "textio/status_code.h"

namespace cli {

namespace {

[[noreturn]] void print_and_exit(int fd, std::string_view text, int status) {
    platform::write_bytes(fd, text.data(), text.size());
    platform::exit_process(status);
}

stream_ends open_ends(const options& chosen, platform::result_file& file) {
    stream_ends ends{platform::standard_input, "standard input", platform::standard_output,
                     "standard output"};
    if (!chosen.input.empty() && chosen.input != "-") {
        platform::open_outcome in = platform::open_existing(chosen.input.c_str(), false);
        if (in.fd < 0) fail_on(open_status(in.error), chosen.input, in.error);
        ends.input_fd = in.fd;
        ends.input_name = chosen.input;
    }
    if (!chosen.output.empty()) {
        if (platform::name_taken(chosen.output.c_str()))
            fail_on(textio::failure::file_exists, chosen.output,
                    platform::refusal_code(platform::refusal_kind::exists));
        int error = platform::begin_result_file(chosen.output, file);
        if (error != 0) fail_on(open_status(error), chosen.output, error);
        ends.output_fd = file.fd;
        ends.output_name = chosen.output;
        keep_result_file(file); // last: from here on an interrupt may change `file`
    }
    return ends;
}

} // namespace

void run_command_line(int argc, char** argv, std::size_t read_bytes) {
    // The start of the dialogue's: an early interrupt waits for its thread, no file takes the
    // number of a closed standard stream, and a refused write returns.
    platform::block_console_signals();
    platform::open_closed_standard_streams();
    platform::set_numeric_environment();
    platform::install_processor_exception_handlers(textio::on_processor_fault);
    platform::ignore_write_signals();
    parsed_options parsed = parse_options(argc, argv);
    switch (parsed.what) {
    case request::help:
        print_and_exit(platform::standard_output, help_text(), 0);
    case request::version:
        print_and_exit(platform::standard_output, version_line(), 0);
    case request::usage_error:
        print_and_exit(platform::standard_error, usage_error_line(parsed.problem), usage_status);
    case request::run:
        break;
    }
    // Before any other thread, which leaves the interrupts to the event thread.
    platform::start_console_event_thread(on_interrupt);
    const options& chosen = parsed.chosen;
    static platform::result_file file; // the interrupt may remove it at any time
    stream_ends ends = open_ends(chosen, file);
    ends.output_on_terminal = platform::is_terminal(ends.output_fd);
    start_progress(!chosen.quiet && platform::is_terminal(platform::standard_error));
    unsigned threads = chosen.threads != 0 ? chosen.threads : platform::usable_processors();
    run_pipeline(chosen, threads, ends, read_bytes);
    finish_run();
}

} // namespace cli
