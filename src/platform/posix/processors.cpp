// The processors of the process, from its affinity mask.
#include "platform/processors.h"

#include "platform/posix/syscall_table.h"

#include <thread>

namespace platform {

unsigned usable_processors() {
    int count = sys.usable_processors();
    if (count > 0) return static_cast<unsigned>(count);
    unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

} // namespace platform
