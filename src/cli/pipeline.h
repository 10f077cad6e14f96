// The streaming run: chunks of the input read in turn, parsed on the worker threads, fitted
// and formatted there in blocks, and written in input order, with a fixed number of chunks in
// flight so that memory does not grow with the input.
#pragma once

#include "cli/options.h"
#include "cli/run_outcome.h"
#include "platform/result_file.h"

#include <string>

namespace cli {

struct stream_ends {
    int input_fd;
    std::string input_name; // as diagnostics name it
    int output_fd;
    std::string output_name;
    bool output_on_terminal = false;         // the progress line is erased before each write
    platform::result_file* result = nullptr; // the output's temporary, when it is a new file
};

// Bytes asked of one read, and so the usual size of a chunk.
inline constexpr std::size_t chunk_read_bytes = 256 * 1024;

// Runs the whole stream and returns how it ended: after the last line is written (with a
// note when there was none), or at the first failure, with the lines before it written.
// `threads` 1 runs everything on the calling thread.
run_outcome run_pipeline(const options& chosen, unsigned threads, const stream_ends& ends,
                         std::size_t read_bytes = chunk_read_bytes);

} // namespace cli
