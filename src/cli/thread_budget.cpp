// The default threads, and those a limit on the address space leaves room for.
#include "cli/thread_budget.h"

#include "platform/memory_limits.h"

#include <algorithm>
#include <cstddef>

namespace cli {

namespace {
// The chunks in flight that each worker adds (two slots of the pipeline), each with its text,
// its points and its lines: a few MiB at most.
constexpr std::size_t chunk_memory_per_worker = 2 * (4u << 20);
} // namespace

unsigned default_threads(unsigned processors) {
    return std::clamp(processors, 1u, most_default_threads);
}

unsigned threads_within_memory(unsigned asked) {
    if (asked <= 1) return asked;
    platform::share_one_allocation_pool();
    const std::size_t limit = platform::address_space_limit();
    if (limit == 0) return asked;
    // Half of the limit for what one thread needs (the program, its stack and one chunk, the
    // reading and event threads), the other half shared by the workers.
    const std::size_t per_worker = platform::thread_stack_reserve() + chunk_memory_per_worker;
    const std::size_t workers = limit / 2 / per_worker;
    return workers < 2 ? 1u : static_cast<unsigned>(std::min<std::size_t>(asked, workers));
}

} // namespace cli
