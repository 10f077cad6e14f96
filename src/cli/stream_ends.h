// The two ends of a streaming run, opened: where it reads and where it writes.
#pragma once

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

} // namespace cli
