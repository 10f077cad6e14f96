// The texts of --help, --version and a usage error.
#pragma once

#include <string>
#include <string_view>

namespace cli {

std::string_view help_text();
std::string version_line();

// The line of a usage error, without "dydx: " and its line end: the problem, then where the
// usage is.
std::string usage_error_text(std::string_view problem);

} // namespace cli
