// An input that cannot be read twice (standard input, a pipe) copied into a temporary file
// whose name is removed as soon as it is open, so that no end of the run leaves it behind.
#pragma once

#include <cstddef>

namespace cli {

struct spooled_input {
    int error = 0;            // the platform's code of the refusal, 0 when the copy is whole
    bool read_failed = false; // the refusal was the input's (else the temporary file's)
    int first_fd = -1;        // the copy, read from its start by the choosing reading
    int second_fd = -1;       // and again by the run
};

// Copies `fd` to its end into a new file in $TMPDIR (or /tmp), in reads of `read_bytes`.
spooled_input spool_input(int fd, std::size_t read_bytes);

} // namespace cli
