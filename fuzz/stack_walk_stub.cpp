// The stack walker of the fuzz build: it walks nothing, so a severe report, an expected outcome
// of a fuzz input, costs no symbol lookup and its listing is left out.
#include "platform/stack_walk.h"

namespace platform {

std::vector<stack_frame> walk_stack(std::size_t, int, std::uintptr_t) {
    return {};
}

bool stack_walking_available() {
    return false;
}

} // namespace platform
