// The default threads, and those a limit on the address space leaves room for.
#include "cli/thread_budget.h"

#include "platform/memory_limits.h"

#include <algorithm>

namespace cli {

namespace {

// One chunk in flight (its text, its points, its batches with their windows and its lines),
// as measured with windows of 11 points (bench/README.md, "Threads and wide files"): 1.1 MB
// for one or two y columns, and 1.2 kB to 2.2 kB more for each column (more the shorter its
// numbers, as a chunk then holds more rows), rounded up.
std::size_t chunk_memory(std::size_t y_columns) {
    return (std::size_t{5} << 18) + y_columns * (std::size_t{3} << 10);
}

// What one thread alone holds beside its chunk: the program, its pools and its rings.
constexpr std::size_t one_thread_memory = std::size_t{4} << 20;

// The chunks in flight that default threads may always hold: those of the 13 threads of a
// narrow file, 35 MB in all (bench/README.md), which one thread's 4 MB would not allow.
constexpr std::size_t default_chunks_floor = std::size_t{36} << 20;

// Each thread brings two chunks in flight (the pipeline's slots, pipeline.cpp), and one more
// comes with the workers.
std::size_t workers_chunks(unsigned threads, std::size_t y_columns) {
    return (2 * std::size_t{threads} + 1) * chunk_memory(y_columns);
}

} // namespace

unsigned default_threads(unsigned processors, std::size_t y_columns) {
    const unsigned most = std::clamp(processors, 1u, most_default_threads);
    const std::size_t alone = one_thread_memory + chunk_memory(y_columns);
    const std::size_t allowed = std::max(alone, default_chunks_floor);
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
