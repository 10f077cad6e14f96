// Address-space limits on POSIX systems.
#include "platform/memory_limits.h"

#include <sys/resource.h>

namespace platform {

namespace {
// What a thread's stack reserves when the stack limit says nothing: glibc's own choice.
constexpr std::size_t unlimited_stack_reserve = 2u << 20;
} // namespace

std::size_t address_space_limit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<std::size_t>(limit.rlim_cur);
}

// glibc gives a new thread a stack as large as the process's stack limit.
std::size_t thread_stack_reserve() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return unlimited_stack_reserve;
    return static_cast<std::size_t>(limit.rlim_cur);
}

} // namespace platform
