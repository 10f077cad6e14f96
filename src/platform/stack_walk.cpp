// STUB: replaced by the libbacktrace walker.
#include "platform/stack_walk.h"

namespace platform {

std::vector<stack_frame> walk_stack(std::size_t, int, std::uintptr_t) {
    return {};
}
bool stack_walking_available() {
    return false;
}

} // namespace platform
