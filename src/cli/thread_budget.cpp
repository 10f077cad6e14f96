// The default threads and the size of their chunks, and the threads a limit on the address
// space leaves room for.
#include "cli/thread_budget.h"

#include "platform/memory_limits.h"

#include <algorithm>

namespace cli {

namespace {

// One chunk in flight read `read_bytes` at a time: a chunk holds at least one line, and a
// line of `y_columns` holds at least two bytes a column (tuning.h, chunk_bytes_per_text_byte).
std::size_t chunk_memory(std::size_t read_bytes, std::size_t y_columns) {
    const std::size_t text = std::max(read_bytes, 2 * (y_columns + 1));
    return text * tuning::chunk_bytes_per_text_byte;
}

// Each worker brings two chunks in flight and two more come with the workers (pipeline.cpp).
std::size_t flight_chunks(unsigned threads) {
    return tuning::slots_per_worker * std::size_t{threads} + tuning::extra_slots;
}

// What one thread alone holds, its chunk read whole.
std::size_t one_thread_memory(std::size_t y_columns) {
    return tuning::one_thread_bytes + y_columns * tuning::one_thread_bytes_per_column +
           chunk_memory(tuning::chunk_read_bytes, y_columns);
}

// The room the default threads' chunks in flight may take: what one thread holds, or, for up
// to tuning::narrow_columns, those of all `most` threads with their chunks read whole; wider
// files get that room in proportion to narrow_columns over their columns.
std::size_t default_room(unsigned most, std::size_t y_columns) {
    const std::size_t narrow = flight_chunks(most) * chunk_memory(tuning::chunk_read_bytes, 1);
    const std::size_t wide =
        y_columns <= tuning::narrow_columns ? narrow : narrow / y_columns * tuning::narrow_columns;
    return std::max(one_thread_memory(y_columns), wide);
}

// The least read a chunk of the default threads takes: shorter chunks cost more than another
// thread gains (tuning.h, least_read_bytes).
std::size_t least_read(std::size_t y_columns) {
    return std::max(tuning::least_read_bytes, y_columns * tuning::least_read_bytes_per_column);
}

// The most processors' threads: all on a few, less the reading and the writing thread's on
// more, at most most_default_threads.
unsigned processors_threads(unsigned processors) {
    const unsigned own_roles =
        processors > tuning::shared_role_processors
            ? std::max(processors - tuning::thread_roles, tuning::shared_role_processors)
            : processors;
    return std::clamp(own_roles, 1u, most_default_threads);
}

} // namespace

thread_plan default_plan(unsigned processors, std::size_t y_columns) {
    const unsigned most = processors_threads(processors);
    const std::size_t room = default_room(most, y_columns);
    for (unsigned threads = most; threads > 1; --threads) {
        // The read that fills the room with this many threads' chunks, at most a whole one.
        const std::size_t read =
            std::min(tuning::chunk_read_bytes,
                     room / flight_chunks(threads) / tuning::chunk_bytes_per_text_byte);
        if (read >= least_read(y_columns) &&
            flight_chunks(threads) * chunk_memory(read, y_columns) <= room)
            return {threads, read};
    }
    return {1, tuning::chunk_read_bytes};
}

unsigned default_threads(unsigned processors, std::size_t y_columns) {
    return default_plan(processors, y_columns).threads;
}

unsigned threads_within_memory(unsigned asked, std::size_t y_columns, std::size_t read_bytes) {
    if (asked <= 1) return asked;
    platform::share_one_allocation_pool();
    const std::size_t limit = platform::address_space_limit();
    if (limit == 0) return asked;
    // Half of the limit for what one thread needs (the program, its stack and one chunk, the
    // reading and event threads), the other half shared by the workers, each with its stack
    // and its two chunks, counted at twice their measure (which is the largest measured:
    // four times, when it undercounted the narrow chunk's 2.7 MB as 1.25 MiB).
    const std::size_t per_worker =
        platform::thread_stack_reserve() + 2 * 2 * chunk_memory(read_bytes, y_columns);
    const std::size_t workers = limit / 2 / per_worker;
    return workers < 2 ? 1u : static_cast<unsigned>(std::min<std::size_t>(asked, workers));
}

} // namespace cli
