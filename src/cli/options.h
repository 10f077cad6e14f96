// The command line's options, as given.
#pragma once

#include "cli/input/input_layout.h"
#include "cli/output/line_format.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

enum class edge_mode {
    none,   // full windows only
    interp, // the first and last half_width points take the slope of the nearest full window
};

struct options {
    std::int64_t half_width = 1;       // from -w: windows of 2 * half_width + 1 points
    std::optional<std::string> input;  // none or "-": standard input ("" is a name, of no file)
    std::optional<std::string> output; // none or "-": standard output
    bool force = false;                // -o may replace an existing file
    column_choice x{1, {}};
    column_choice y{2, {}};
    reader_settings reading; // --delimiter, --decimal-comma, --missing
    line_style style;
    edge_mode edges = edge_mode::none;
    unsigned threads = 0; // 0: the processors the process may use
    bool quiet = false;
};

enum class request { run, help, version, usage_error };

struct parsed_options {
    request what = request::run;
    options chosen;
    std::string problem; // for usage_error: what is wrong, without "dydx: "
};

// Reads argv (argv[0] is the program); reports nothing.
parsed_options parse_options(int argc, char** argv);

} // namespace cli
