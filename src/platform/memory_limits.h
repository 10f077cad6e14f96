// The address space a process may take, and what the allocator and threads reserve of it.
#pragma once

#include <cstddef>

namespace platform {

// The most bytes of address space the process may map (a `ulimit -v`), or 0 when there is
// no such limit.
std::size_t address_space_limit();

// The address space that each new thread reserves for its stack.
std::size_t thread_stack_reserve();

// Keeps the allocator to one pool of memory for every thread. Each thread's own pool (glibc's
// arenas) reserves tens of MiB of address space at once, which a limit on address space cannot
// spare, and grows and shrinks its mapping as the chunks come and go, which holds up every
// thread's page faults: a large run on ten threads takes a sixth less time on one pool
// (bench/README.md, "One allocation pool"). Call before a second thread allocates.
void share_one_allocation_pool();

} // namespace platform
