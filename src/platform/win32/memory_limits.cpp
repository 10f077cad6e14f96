// Address-space limits on Windows: none that a process sets on itself, and one heap shared by
// every thread already.
#include "platform/memory_limits.h"

namespace platform {

std::size_t address_space_limit() {
    return 0;
}

// The stack a MinGW thread reserves: the 2 MiB of the program's header.
std::size_t thread_stack_reserve() {
    return 2u << 20;
}

void share_one_allocation_pool() {}

} // namespace platform
