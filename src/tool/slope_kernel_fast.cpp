// The fast path over the run state: tests the table indices once, hands raw entries to the
// vector fits, and shares large work among threads in chunks of consecutive centres.
#include "tool/slope_kernel_fast.h"
#include "tool/run_state.h"
#include "tool/slope_kernel.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <system_error>
#include <thread>

namespace tool {

namespace {

// Below this many entry visits a thread's start costs more than its share saves (measured
// in bench/slope_kernel_bench.cpp).
constexpr std::int64_t visits_per_worker = 1000000;

bool inside_tables(std::int64_t index) {
    return index >= 1 && index <= max_points;
}

// A multiple of every block of lanes (4, 6 and 12 windows), so only the last chunk has a
// remainder.
constexpr std::int64_t chunk_step = 12;
// About 20 microseconds of work per chunk: small enough to even out the threads, large
// enough that taking one costs nothing.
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
        fit_windows({w.x + begin, w.y + begin, w.slope + begin, end - begin, w.width, w.divisor},
                    work.set);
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

unsigned worker_count(std::int64_t windows, std::int64_t width) {
    const std::int64_t wanted = std::min(windows, windows * width / visits_per_worker);
    if (wanted <= 1) return 1; // without asking the machine, which costs a file read
    const std::int64_t processors = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min(wanted, processors));
}

void compute_slopes_fast(instruction_set set, unsigned workers) {
    if (run.half_width < 0) return; // no window holds any entry
    const std::int64_t first = first_centre();
    const std::int64_t last = last_centre();
    if (first > last) return;
    const std::int64_t half = run.half_width;
    if (!inside_tables(first - half) || !inside_tables(last + half)) {
        compute_slopes_reference();
        return;
    }
    const window_run w{run.x_table.range(first - half, last + half),
                       run.y_table.range(first - half, last + half),
                       run.slope_table.range(first, last),
                       last - first + 1,
                       2 * half + 1,
                       static_cast<double>(run.window_divisor)};
    fenv_t env;
    std::fegetenv(&env);
    const std::int64_t chunk =
        std::max<std::int64_t>(1, visits_per_chunk / (w.width * chunk_step)) * chunk_step;
    shared_windows work{w, set, env, chunk};
    start_workers(work, workers != 0 ? workers : worker_count(w.count, w.width));
}

} // namespace tool
