// The allocator's pools are the C library's, not the system's: glibc's arenas are kept to
// one (memory_limits.h says why); another C library's allocator is let be.
#include "platform/memory_limits.h"

#include <cstdlib> // says __GLIBC__ where the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void share_one_allocation_pool() {
#if defined(M_ARENA_MAX)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace platform
