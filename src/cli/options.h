// The command line's options, as given.
#pragma once

#include "cli/input/input_layout.h"
#include "cli/output/line_format.h"
#include "fit/fit_request.h"
#include "fit/window_choice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct options {
    // -w (half_width = N / 2), --span, --order, --derivative, --edges, --stderr; checked by
    // fit::validate once all options are read.
    fit::fit_request fit;
    std::optional<std::string> input;  // none or "-": standard input ("" is a name, of no file)
    std::optional<std::string> output; // none or "-": standard output
    bool force = false;                // -o may replace an existing file
    column_choice x{1, {}};
    std::vector<column_choice> y{{2, {}}}; // one series each, in this order; never empty
    std::string y_text;                    // -y as given (input_layout.h: one header name)
    std::optional<column_choice> group;    // -g: each key of that column a series of its own
    std::optional<double> max_gap;         // --max-gap: series split where x steps by more
    reader_settings reading;               // --delimiter, --decimal-comma, --missing
    line_style style;                      // its estimate_scale set once x is known (x_units.h)
    std::optional<double> per;             // --per: the seconds of the unit slopes are given per
    std::optional<double> x_unit;          // --x-unit: the seconds of what a plain x counts
    std::string span_text, max_gap_text;   // --span and --max-gap as given, for x's units
    unsigned threads = 0;                  // 0: the processors the process may use
    bool quiet = false;
    // -w auto, --span auto: the window chosen from the data (window_choice_pass.h), which
    // then takes the place of `fit`'s stand-in.
    std::optional<fit::window_measure> auto_window;
    // -w auto-local: a window per centre around the chosen one (fit/window_choice_local.h).
    bool auto_local = false;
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
