// An input that cannot be read twice (standard input, a pipe) copied into a spool file
// (platform/spool_file.h) that the system removes when it is closed, so that no end of the
// run leaves it behind: one stream, written, rewound, read by the choosing reading, rewound
// again for the run.
#pragma once

#include <cstddef>

namespace cli {

struct spooled_input {
    int error = 0;            // the platform's code of the refusal, 0 when the copy is whole
    bool read_failed = false; // the refusal was the input's (else the temporary file's)
    int fd = -1;              // the copy, at its start; the run ends with it open
};

// Copies `fd` to its end into a new spool file in the temporary folder, in reads of
// `read_bytes`, and rewinds it.
spooled_input spool_input(int fd, std::size_t read_bytes);

} // namespace cli
