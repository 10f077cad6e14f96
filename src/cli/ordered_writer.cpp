// Writing the lines in order, one write or one gathered write at a time.
#include "cli/ordered_writer.h"

#include "cli/output/progress.h"
#include "platform/closed_pipe.h"
#include "platform/files.h"
#include "textio/status_code.h"

namespace cli {

// Both write overloads erase the progress line on a terminal, announce the byte count to space_,
// write, then hand the error code to this method. An empty optional means carry on; a closed pipe
// is tested first so that it never becomes a write_error.
std::optional<run_outcome> ordered_writer::written(int error) const {
    if (platform::is_closed_pipe(error)) return run_outcome{0, {}, true};
    if (error != 0) return failure_on(textio::failure::write_error, ends_.output_name, error);
    return std::nullopt;
}

std::optional<run_outcome> ordered_writer::write(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (ends_.output_on_terminal) clear_progress();
    space_.before_write(text.size());
    return written(platform::write_bytes(ends_.output_fd, text.data(), text.size()));
}

std::optional<run_outcome> ordered_writer::write(std::span<const std::string_view> texts) {
    if (ends_.output_on_terminal) clear_progress();
    std::size_t bytes = 0;
    for (std::string_view text : texts)
        bytes += text.size();
    // Summed over all parts, because the announcement comes before the single gathered write.
    space_.before_write(bytes);
    return written(platform::write_gathered(ends_.output_fd, texts));
}

} // namespace cli
