// Disk space reserved ahead of the lines as they are written to a new file: ext4 then
// allocates for the written pages from space already set aside, which on a large output is a
// quarter of the writes' time (bench/README.md, "Space ahead of the output"; the platform
// decides where reserving pays).
#pragma once

#include "cli/common/tuning.h"
#include "platform/result_file.h"

#include <cstddef>
#include <cstdint>

namespace cli {

class space_ahead {
  public:
    // `file` is the output's temporary, or null where the output is no new file (nothing is
    // reserved then).
    explicit space_ahead(platform::result_file* file) : file_(file) {}

    // Before each write of `bytes`: once the output passes a few MiB, the space for the next
    // tens of MiB; where the file system reserves none, no further try.
    void before_write(std::size_t bytes) {
        const std::uint64_t end = written_ + bytes;
        if (file_ && end > start && end + step / 2 > file_->reserved_end &&
            !platform::reserve_result_space(*file_, written_, end + step))
            file_ = nullptr;
        written_ = end;
    }

  private:
    // A small output reserves nothing; a large one in steps that cost a call each 64 MiB.
    static constexpr std::uint64_t start = tuning::space_ahead_start;
    static constexpr std::uint64_t step = tuning::space_ahead_step;

    platform::result_file* file_;
    std::uint64_t written_ = 0;
};

} // namespace cli
