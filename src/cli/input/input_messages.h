// The diagnostics and statuses of bad input lines.
#pragma once

#include "cli/input/chunk_parser.h"

#include <string>
#include <string_view>

namespace cli {

struct input_failure {
    int status;
    std::string message; // without "dydx: "
};

// NAME:LINE:COLUMN: what is wrong, for the error at absolute line `line`.
input_failure point_failure(std::string_view name, std::int64_t line, const point_error& error);

// NAME:LINE: what is wrong with the header or the columns asked for: a usage error, since
// the options ask for what the file does not have.
input_failure layout_failure(std::string_view name, const layout_problem& problem);

} // namespace cli
