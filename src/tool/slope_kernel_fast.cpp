// The fast path over the run state: tests the table indices once, hands raw entries to the
// vector fits, and splits large work into contiguous runs of centres, one per thread.
#include "tool/slope_kernel_fast.h"
#include "tool/run_state.h"
#include "tool/slope_kernel.h"

#include <algorithm>
#include <cfenv>
#include <system_error>
#include <thread>

namespace tool {

namespace {

// Below this many entry visits a thread's start costs more than its share saves (measured
// in bench/slope_kernel_bench.cpp).
constexpr std::int64_t visits_per_worker = 200000;

bool inside_tables(std::int64_t index) {
    return index >= 1 && index <= max_points;
}

window_run windows_between(const window_run& w, std::int64_t begin, std::int64_t end) {
    return {w.x + begin, w.y + begin, w.slope + begin, end - begin, w.width, w.divisor};
}

// Halves the work between this thread and a new one, recursively, so the threads start in
// a tree of depth log2(workers) rather than one after another. Each new thread takes the
// numeric environment of the thread that began the fit.
void fit_across(const window_run& w, instruction_set set, unsigned workers, const fenv_t& env) {
    if (workers <= 1) {
        fit_windows(w, set);
        return;
    }
    const unsigned left_workers = workers / 2;
    const std::int64_t split = w.count * left_workers / workers;
    const window_run left = windows_between(w, 0, split);
    const window_run right = windows_between(w, split, w.count);
    const unsigned right_workers = workers - left_workers;
    std::thread helper;
    try {
        helper = std::thread([&] {
            std::fesetenv(&env);
            fit_across(right, set, right_workers, env);
        });
    } catch (const std::system_error&) {
        fit_across(right, set, right_workers, env); // no thread to be had: fit it here
    }
    fit_across(left, set, left_workers, env);
    if (helper.joinable()) helper.join();
}

} // namespace

unsigned worker_count(std::int64_t windows, std::int64_t width) {
    const std::int64_t processors = std::max(1u, std::thread::hardware_concurrency());
    const std::int64_t wanted = windows * width / visits_per_worker;
    return static_cast<unsigned>(std::clamp<std::int64_t>(
        wanted, 1, std::max<std::int64_t>(1, std::min(processors, windows))));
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
    fit_across(w, set, workers != 0 ? workers : worker_count(w.count, w.width), env);
}

} // namespace tool
