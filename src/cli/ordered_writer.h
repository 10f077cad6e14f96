// The ordered writer: the run's lines written as they come, in order, on one thread: several
// chunks' lines in one gathered write, the progress line erased before each write to a
// terminal, disk space reserved ahead of a new file's lines (output/space_ahead.h).
#pragma once

#include "cli/output/space_ahead.h"
#include "cli/run_outcome.h"
#include "cli/stream_ends.h"

#include <optional>
#include <span>
#include <string_view>

namespace cli {

class ordered_writer {
  public:
    // `ends` outlives the writer.
    explicit ordered_writer(const stream_ends& ends) : ends_(ends), space_(ends.result) {}

    // Writes `text` (nothing when it is empty); the outcome when the write fails or the
    // reader of the output has gone.
    std::optional<run_outcome> write(std::string_view text);

    // The texts in one write (see platform::write_gathered: at most gathered_parts).
    std::optional<run_outcome> write(std::span<const std::string_view> texts);

  private:
    std::optional<run_outcome> written(int error) const;

    const stream_ends& ends_;
    space_ahead space_;
};

} // namespace cli
