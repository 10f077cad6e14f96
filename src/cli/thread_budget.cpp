// The default threads, and those a limit on the address space leaves room for.
#include "cli/thread_budget.h"

#include "cli/common/tuning.h"
#include "platform/memory_limits.h"

#include <algorithm>

namespace cli {

namespace {

// One chunk in flight, more for each y column (tuning.h, chunk_bytes).
std::size_t chunk_memory(std::size_t y_columns) {
    return tuning::chunk_bytes + y_columns * tuning::chunk_bytes_per_column;
}

using tuning::one_thread_bytes;

// Each thread brings two chunks in flight (the pipeline's slots, pipeline.cpp), and one more
// comes with the workers.
std::size_t workers_chunks(unsigned threads, std::size_t y_columns) {
    return (2 * std::size_t{threads} + 1) * chunk_memory(y_columns);
}

} // namespace

unsigned default_threads(unsigned processors, std::size_t y_columns) {
    const unsigned own_roles =
        processors > tuning::shared_role_processors
            ? std::max(processors - tuning::thread_roles, tuning::shared_role_processors)
            : processors;
    const unsigned most = std::clamp(own_roles, 1u, most_default_threads);
    const std::size_t alone = one_thread_bytes + chunk_memory(y_columns);
    const std::size_t allowed = std::max(alone, workers_chunks(most, tuning::narrow_columns));
    unsigned threads = most;
    while (threads > 1 && workers_chunks(threads, y_columns) > allowed)
        --threads;
    return threads;
}

unsigned threads_within_memory(unsigned asked, std::size_t y_columns) {
    if (asked <= 1) return asked;
    platform::share_one_allocation_pool();
    const std::size_t limit = platform::address_space_limit();
    if (limit == 0) return asked;
    // Half of the limit for what one thread needs (the program, its stack and one chunk, the
    // reading and event threads), the other half shared by the workers, each with its stack
    // and its two chunks, counted at four times their measure.
    const std::size_t per_worker =
        platform::thread_stack_reserve() + 2 * 4 * chunk_memory(y_columns);
    const std::size_t workers = limit / 2 / per_worker;
    return workers < 2 ? 1u : static_cast<unsigned>(std::min<std::size_t>(asked, workers));
}

} // namespace cli
