// The fit across threads: large work shared among threads in chunks of consecutive windows,
// each chunk fitted by the vector lanes of simd/vector_fit.h.
#include "fit/threaded_fit.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <system_error>
#include <thread>

namespace fit {

namespace {

// n threads take about n thread starts and 1/n of the visits, least at n = sqrt(visits /
// visits_per_start) for a start that costs as much as visits_per_start visits: 250000 (about
// 15 us of the AVX-512 kernel's work) was the fastest of 125000 to 10^6 on the machine of
// bench/README.md ("Threads inside one fit").
constexpr double visits_per_start = 250000;

// A multiple of every block of lanes (4, 6, 8 and 16 windows), so only the last chunk has a
// remainder.
constexpr std::int64_t chunk_step = 48;
// About 6 (AVX-512) to 12 (AVX2) microseconds of work per chunk on the machine of
// bench/README.md: small enough to even out the threads, large enough that taking one costs
// nothing.
constexpr std::int64_t visits_per_chunk = 100000;

// The windows of one fit, handed out in chunks of consecutive centres from one counter.
// Threads whose processors are slow (an idle core may take milliseconds to reach its full
// clock) take fewer chunks, the others more.
struct shared_windows {
    const window_run& all;
    instruction_set set;
    const fenv_t& env;
    std::int64_t chunk;
    std::atomic<std::int64_t> next{0};
};

void fit_chunks(shared_windows& work) {
    const window_run& w = work.all;
    for (;;) {
        const std::int64_t begin = work.next.fetch_add(work.chunk, std::memory_order_relaxed);
        if (begin >= w.count) return;
        const std::int64_t end = std::min(w.count, begin + work.chunk);
        fit_windows({w.x + begin, w.y + begin, w.slope + begin, end - begin, w.width}, work.set);
    }
}

// Starts the threads in a tree of depth log2(workers), each new one half of the rest, so
// the calling thread starts only a few before it fits chunks itself. Each new thread takes
// the numeric environment of the thread that began the fit.
void start_workers(shared_windows& work, unsigned workers) {
    if (workers <= 1) {
        fit_chunks(work);
        return;
    }
    const unsigned theirs = workers - workers / 2;
    std::thread helper;
    try {
        helper = std::thread([&work, theirs] {
            std::fesetenv(&work.env);
            start_workers(work, theirs);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the chunks are fitted by the threads there are.
    }
    start_workers(work, workers / 2);
    if (helper.joinable()) helper.join();
}

} // namespace

unsigned worker_count(std::int64_t windows, std::int64_t width, unsigned max_threads) {
    // In doubles, so no count of windows and width overflows.
    const double visits = static_cast<double>(windows) * static_cast<double>(width);
    const auto wanted = static_cast<std::int64_t>(
        std::min(static_cast<double>(windows), std::floor(std::sqrt(visits / visits_per_start))));
    if (wanted <= 1) return 1; // without asking the machine, which costs a file read
    const std::int64_t limit =
        max_threads != 0 ? max_threads : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min(wanted, limit));
}

void fit_on_threads(const window_run& w, instruction_set set, unsigned workers) {
    if (w.count <= 0) return;
    // Read only for helper threads: once a batch, it cost the rows' runs an eighth of their time.
    fenv_t env{};
    if (workers > 1) std::fegetenv(&env);
    const std::int64_t chunk =
        std::max<std::int64_t>(1, visits_per_chunk / (w.width * chunk_step)) * chunk_step;
    shared_windows work{w, set, env, chunk};
    start_workers(work, workers);
}

} // namespace fit
