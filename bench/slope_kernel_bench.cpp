// The slope kernel on 20000 points: the defining loop on the run state's tables beside the
// fit of src/fit for each vector width, on one thread and on all of them, in entry visits per
// nanosecond (a window of w entries costs w visits). The "split" family times small work on 1 to
// all threads, which sets the point where compute_slopes starts threads.
#include "dialogue/run_state.h"
#include "dialogue/slope_step.h"
#include "fit/chosen_fit.h"
#include "fit/simd/instruction_set.h"
#include "fit/simd/vector_fit.h"
#include "fit/threaded_fit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using fit::instruction_set;
// The run state the dialogue would fit, in static storage as the run driver keeps it.
dialogue::run_state run;

void load_curve(std::int32_t window_points) {
    for (std::int64_t i = 1; i <= dialogue::max_points; ++i) {
        const double x = 0.001 * static_cast<double>(i);
        run.x_table.at(i) = x;
        run.y_table.at(i) = std::sin(x) + 1e-3 * std::cos(37 * x);
    }
    run.point_count = dialogue::max_points;
    run.window_points = window_points;
    dialogue::derive_window(run);
}

double visits() {
    const double windows =
        static_cast<double>(dialogue::last_centre(run) - dialogue::first_centre(run) + 1);
    return windows * run.window_divisor;
}

// The fit of all the points with the vectors of `set` on `workers` threads.
void fit_tables(instruction_set set, unsigned workers) {
    const std::span<const double> x(run.x_table.range(1, dialogue::max_points),
                                    dialogue::max_points);
    const std::span<const double> y(run.y_table.range(1, dialogue::max_points),
                                    dialogue::max_points);
    const std::span<double> slopes(run.slope_table.range(1, dialogue::max_points),
                                   dialogue::max_points);
    fit::fit_slopes_with(x, y, run.half_width, slopes.subspan(run.half_width), set, workers);
}

template <class Fit>
void time_fit(benchmark::State& state, std::int32_t window_points, Fit fit) {
    load_curve(window_points);
    for (auto _ : state) {
        fit();
        benchmark::DoNotOptimize(run.slope_table);
    }
    // Counted per iteration and as a rate: visits per second, shown scaled to per ns.
    state.counters["visits_per_ns"] =
        benchmark::Counter(visits() * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void add(const std::string& name, std::int32_t window_points, instruction_set set,
         unsigned workers) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) {
                                     time_fit(state, window_points,
                                              [=] { fit_tables(set, workers); });
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

// Every benchmark thread fits the whole table into a slope table of its own, again and again:
// the vector fit's throughput per core once the cores are running, apart from the cost of
// starting threads on idle ones.
void fit_on_every_thread(benchmark::State& state) {
    if (state.thread_index() == 0) load_curve(1000);
    static std::vector<std::vector<double>> own(std::thread::hardware_concurrency() + 1);
    std::vector<double>& slopes = own[static_cast<std::size_t>(state.thread_index())];
    slopes.assign(dialogue::max_points, 0.0);
    const std::int64_t half = 500;
    const fit::window_run w{run.x_table.range(1, dialogue::max_points),
                            run.y_table.range(1, dialogue::max_points), slopes.data(),
                            dialogue::max_points - 2 * half, 2 * half + 1};
    for (auto _ : state) {
        fit::fit_windows(w, fit::widest_supported());
        benchmark::DoNotOptimize(slopes.data());
    }
    // Each thread's rate, averaged over the threads: against threads:1 it is the scaling
    // efficiency.
    const double visits = static_cast<double>(state.iterations()) * w.count * w.width;
    state.counters["visits_per_ns_per_thread"] =
        benchmark::Counter(visits * 1e-9, benchmark::Counter::kAvgThreadsRate);
}

} // namespace

int main(int argc, char** argv) {
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    for (std::int32_t window : {2, 10, 100, 1000, 10000}) {
        const std::string w = "/window:" + std::to_string(window);
        benchmark::RegisterBenchmark(("reference" + w).c_str(),
                                     [=](benchmark::State& state) {
                                         time_fit(state, window,
                                                  [] { dialogue::compute_slopes_reference(run); });
                                     })
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        for (const auto& [set, name] : fit::instruction_set_names)
            if (fit::is_supported(set))
                add("fast/" + std::string(name) + w + "/threads:1", window, set, 1);
        const instruction_set best = fit::widest_supported();
        add("fast/" + std::string(fit::name_of(best)) + w + "/threads:" + std::to_string(all),
            window, best, all);
        benchmark::RegisterBenchmark(("compute_slopes" + w).c_str(),
                                     [=](benchmark::State& state) {
                                         time_fit(state, window,
                                                  [] { dialogue::compute_slopes(run); });
                                     })
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    for (std::int32_t window : {64, 128, 256, 512, 1024, 2048})
        for (unsigned workers : {1u, 2u, 3u, 4u, 6u, 8u, all})
            add("split/window:" + std::to_string(window) + "/threads:" + std::to_string(workers),
                window, fit::widest_supported(), workers);
    benchmark::RegisterBenchmark("per_core/window:1000", fit_on_every_thread)
        ->ThreadRange(1, static_cast<int>(all))
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
