// How many threads a run has: the default for the processors it may use and the y columns it
// fits (with the size of its chunks), and the most that a limit on its address space leaves
// room for.
#pragma once

#include "cli/common/tuning.h"

#include <cstddef>

namespace cli {

// The most threads a run takes unless --threads asks for more: the most workers it has at
// all (tuning::most_workers, spelt out here for the documents that give it).
inline constexpr unsigned most_default_threads = 64;
static_assert(most_default_threads == tuning::most_workers);

// The threads of a run without --threads on `processors` processors that fits `y_columns`
// columns, and the bytes its chunks are read in.
struct thread_plan {
    unsigned threads = 1;
    std::size_t read_bytes = tuning::chunk_read_bytes;
};

// The processors, less one each for the reading and the writing thread once there are more
// than tuning::shared_role_processors (never fewer than those), at most most_default_threads,
// with chunks read whole (tuning::chunk_read_bytes). Wider than tuning::narrow_columns, the
// chunks in flight keep within what one thread holds (or within the room of a narrow file's,
// shared out by the columns): fewer threads and shorter chunks, never shorter than
// tuning::least_read_bytes. bench/README.md, "Default threads that follow the width".
thread_plan default_plan(unsigned processors, std::size_t y_columns);

// The threads of default_plan.
unsigned default_threads(unsigned processors, std::size_t y_columns);

// `asked` threads, or fewer where the process's address space is limited: each thread
// beside the first reserves its stack and holds chunks in flight, read `read_bytes` at a time
// (more of them the more y columns), so that a run that would succeed on one thread succeeds
// on the threads it gets. With no limit, `asked` as it is. With more than one, the allocator
// is kept to one pool (see share_one_allocation_pool).
unsigned threads_within_memory(unsigned asked, std::size_t y_columns,
                               std::size_t read_bytes = tuning::chunk_read_bytes);

} // namespace cli
