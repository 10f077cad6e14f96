// The status of a usage error, below the input's messages and the run's outcome, which both
// give it.
#pragma once

namespace cli {

inline constexpr int usage_status = 2;

} // namespace cli
