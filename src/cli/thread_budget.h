// How many threads a run has: the default for the processors it may use and the y columns it
// fits, and the most that a limit on its address space leaves room for.
#pragma once

#include "cli/common/tuning.h"

#include <cstddef>

namespace cli {

// The most threads a run takes unless --threads asks for more: the most workers it has at
// all (tuning::most_workers, spelt out here for the documents that give it).
inline constexpr unsigned most_default_threads = 64;
static_assert(most_default_threads == tuning::most_workers);

// The threads of a run without --threads on `processors` processors that fits `y_columns`
// columns: the processors, less one each for the reading and the writing thread once there
// are more than tuning::shared_role_processors (never fewer than those), at most
// most_default_threads, and no more than keep the chunks in flight of its workers within
// what one thread holds, or those of a narrow file on as many threads (tuning::narrow_columns:
// one thread of a narrow file holds little): bench/README.md, "Threads and wide files".
unsigned default_threads(unsigned processors, std::size_t y_columns);

// `asked` threads, or fewer where the process's address space is limited: each thread
// beside the first reserves its stack and holds chunks in flight (more of them the more y
// columns), so that a run that would succeed on one thread succeeds on the threads it gets.
// With no limit, `asked` as it is. With more than one, the allocator is kept to one pool
// (see share_one_allocation_pool).
unsigned threads_within_memory(unsigned asked, std::size_t y_columns);

} // namespace cli
