// The options of a command line given as its arguments after the program's name, as the
// options' tests and the run's parts' tests read them.
#pragma once

#include "cli/options.h"

#include <string>
#include <vector>

inline cli::parsed_options parse_args(std::vector<std::string> args) {
    args.insert(args.begin(), "dydx");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return cli::parse_options(static_cast<int>(args.size()), argv.data());
}
