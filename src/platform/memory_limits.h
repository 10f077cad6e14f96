// The address space a process may take, and what the allocator and threads reserve of it.
#pragma once

#include <cstddef>

namespace platform {

// The most bytes of address space the process may map (a `ulimit -v`), or 0 when there is
// no such limit.
std::size_t address_space_limit();

// The address space that each new thread reserves for its stack.
std::size_t thread_stack_reserve();

// Keeps the allocator to one pool of memory for every thread: where each thread's pool
// reserves tens of MiB of address space at once (glibc's arenas), a limit on address space
// cannot spare them. Call before a second thread allocates.
void share_one_allocation_pool();

} // namespace platform
