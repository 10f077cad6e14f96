// The texts of --help, --version and a usage error.
#pragma once

#include <string>
#include <string_view>

namespace cli {

std::string_view help_text();
std::string version_line();

// One line for standard error: the problem, then where the usage is.
std::string usage_error_line(std::string_view problem);

} // namespace cli
