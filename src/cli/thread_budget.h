// How many threads a run can have within a limit on its address space.
#pragma once

namespace cli {

// `asked` threads, or fewer where the process's address space is limited: each thread
// beside the first reserves its stack and holds chunks in flight, and the allocator is then
// kept to one pool, so that a run that would succeed on one thread succeeds on the threads it
// gets. With no limit, `asked` as it is.
unsigned threads_within_memory(unsigned asked);

} // namespace cli
