// The processors of the process, from its affinity mask (a taskset, a container's cpuset).
#include "platform/posix/native_calls.h"

#include <sched.h>

namespace platform::native {

int usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    return CPU_COUNT(&set);
}

} // namespace platform::native
