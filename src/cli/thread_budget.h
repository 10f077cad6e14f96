// How many threads a run has: the default for the processors it may use and the y columns it
// fits, and the most that a limit on its address space leaves room for.
#pragma once

#include <cstddef>

namespace cli {

// The most threads a run takes unless --threads asks for more: beyond them the one thread
// that writes the lines in order (and the one that reads) bound the run, and more workers
// only add their starts, their chunks in flight and their wakes (bench/README.md, "The
// fastest thread count" and "One allocation pool": 13 once the workers share one pool, on
// 15 processors, where a fourteenth shares one with the reading or the writing thread).
inline constexpr unsigned most_default_threads = 13;

// The threads of a run without --threads on `processors` processors that fits `y_columns`
// columns: all of them, at most most_default_threads, and no more than keep the chunks in
// flight of its workers within what one thread holds (or default_chunks_floor, for the
// narrow files whose one thread holds little): bench/README.md, "Threads and wide files".
unsigned default_threads(unsigned processors, std::size_t y_columns);

// `asked` threads, or fewer where the process's address space is limited: each thread
// beside the first reserves its stack and holds chunks in flight (more of them the more y
// columns), so that a run that would succeed on one thread succeeds on the threads it gets.
// With no limit, `asked` as it is. With more than one, the allocator is kept to one pool
// (see share_one_allocation_pool).
unsigned threads_within_memory(unsigned asked, std::size_t y_columns);

} // namespace cli
