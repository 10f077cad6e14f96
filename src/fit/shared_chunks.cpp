// Threads over chunks of items: one counter, so threads on slow cores take fewer chunks.
#include "fit/shared_chunks.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fit {

void share_chunks(std::int64_t count, std::int64_t chunk, unsigned workers,
                  const std::function<void(std::int64_t, std::int64_t)>& job) {
    if (count <= 0) return;
    chunk = std::max<std::int64_t>(1, chunk);
    std::atomic<std::int64_t> next{0};
    // The first exception of any thread (an allocation that failed) ends the handing out and
    // is rethrown on the calling thread once every thread has stopped.
    std::mutex failed_lock;
    std::exception_ptr failed;
    const auto work = [&] {
        try {
            for (;;) {
                const std::int64_t first = next.fetch_add(chunk, std::memory_order_relaxed);
                if (first >= count) return;
                job(first, std::min(count, first + chunk));
            }
        } catch (...) {
            next.store(count, std::memory_order_relaxed);
            const std::lock_guard<std::mutex> hold(failed_lock);
            if (!failed) failed = std::current_exception();
        }
    };
    const auto chunks = (count + chunk - 1) / chunk;
    workers = static_cast<unsigned>(std::min<std::int64_t>(std::max(1u, workers), chunks));
    if (workers <= 1) { // no helper to hand the numeric environment to (a costly read)
        work();
        if (failed) std::rethrow_exception(failed);
        return;
    }
    fenv_t env;
    std::fegetenv(&env);
    std::vector<std::thread> helpers;
    for (unsigned k = 1; k < workers; ++k) {
        try {
            helpers.emplace_back([&] {
                std::fesetenv(&env);
                work();
            });
        } catch (const std::system_error&) {
            break; // no thread to be had: the chunks go to the threads there are
        }
    }
    work();
    for (auto& helper : helpers)
        helper.join();
    if (failed) std::rethrow_exception(failed);
}

} // namespace fit
