// The two readings of a run whose window is chosen from the data: a named file opened again,
// anything else read from a spool (spooled_input.h) that is rewound between them.
#include "cli/auto_window_run.h"

#include "cli/spooled_input.h"
#include "cli/window_choice_pass.h"
#include "platform/files.h"
#include "platform/spool_file.h"
#include "textio/status_code.h"
#include "textio/system_text.h"

#include <string>

namespace cli {

run_outcome run_with_chosen_window(const options& chosen, unsigned threads, stream_ends ends,
                                   std::size_t read_bytes) {
    const std::string copy_name = "the temporary copy of " + ends.input_name;
    const bool named = chosen.input && *chosen.input != "-";
    window_pass pass;
    if (named && platform::is_seekable(ends.input_fd)) {
        const platform::open_outcome again = platform::open_for_reading(chosen.input->c_str());
        if (again.fd < 0)
            return failure_on(refusal_status(again.error), ends.input_name, again.error);
        pass = choose_series_windows(chosen, again.fd, threads, read_bytes);
        platform::close_file(again.fd);
    } else {
        const spooled_input spool = spool_input(ends.input_fd, read_bytes);
        if (spool.read_failed)
            return {textio::failure::read_error,
                    ends.input_name + ": " + textio::system_text(spool.error), false};
        if (spool.error != 0)
            return failure_on(refusal_status(spool.error), copy_name, spool.error);
        // One stream read twice: the run reads it from its start again.
        pass = choose_series_windows(chosen, spool.fd, threads, read_bytes);
        if (const int error = platform::rewind_file(spool.fd); error != 0)
            return failure_on(refusal_status(error), copy_name, error);
        ends.input_fd = spool.fd;
    }
    const options fitted = with_chosen_window(chosen, pass);
    run_outcome outcome = run_pipeline(fitted, threads, ends, read_bytes, &pass.windows);
    if (outcome.status != 0 || outcome.output_closed || chosen.quiet) return outcome;
    const std::string note = window_note(fitted, pass);
    if (note.empty()) return outcome;
    outcome.message =
        outcome.message.empty() ? ends.input_name + ": " + note : outcome.message + "; " + note;
    return outcome;
}

} // namespace cli
