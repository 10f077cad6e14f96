// The processors this process may run on.
#pragma once

namespace platform {

// The processors the process may use (its affinity mask), at least 1; the machine's count
// where the mask cannot be read.
unsigned usable_processors();

} // namespace platform
