// Work shared among threads in chunks of consecutive items, handed out from one counter.
#pragma once

#include <cstdint>
#include <functional>

namespace fit {

// Calls job(first, last) on consecutive chunks of [0, count), `chunk` items each (the last
// one shorter), on `workers` threads, the calling one among them (fewer when the system has
// no more to give). Each thread takes the numeric environment of the calling one. An
// exception from a job stops the handing out and is rethrown here once all have stopped.
void share_chunks(std::int64_t count, std::int64_t chunk, unsigned workers,
                  const std::function<void(std::int64_t, std::int64_t)>& job);

} // namespace fit
