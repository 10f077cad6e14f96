// How a command-line run ended, as a value handed up to the one exit point in main.
#pragma once

#include "cli/common/usage_status.h"

#include <string>
#include <string_view>

namespace cli {

struct run_outcome {
    int status = 0;
    std::string message;        // one line for standard error, without "dydx: "; "" for none
    bool output_closed = false; // the reader of the output has gone (`dydx data | head`)
};

// "NAME: the platform's text for `error`" with `status`.
run_outcome failure_on(int status, std::string_view name, int error);

// The platform's text for a lack of memory, with status 41.
run_outcome out_of_memory();

// The command line's status for a refused open, from the kind of the platform's code.
int refusal_status(int error);

} // namespace cli
