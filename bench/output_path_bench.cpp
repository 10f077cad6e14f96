// The whole output path of a full slope file: 20000 lines of two doubles, each formatted and
// handed to the platform in its own write, on a file connection to a temporary file. A
// second run swaps the platform's write for one that takes the bytes and does nothing, to
// show how the time splits between formatting and the system calls.
#include "platform/files.h"
#include "platform/posix/syscall_table.h"
#include "textio/connection.h"
#include "textio/record_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int output_lines = 20000;

struct slope_file {
    std::vector<double> x, slope;
};

slope_file sine_slopes() {
    slope_file f;
    for (int i = 0; i < output_lines; ++i) {
        double x = i * 0.000314159;
        f.x.push_back(x);
        f.slope.push_back(std::cos(x) + 1e-9 * (i % 7));
    }
    return f;
}

ssize_t swallow(int, const void*, size_t count) {
    return static_cast<ssize_t>(count);
}

void write_whole_file(benchmark::State& state, bool real_writes) {
    slope_file f = sine_slopes();
    std::FILE* scratch = std::tmpfile();
    textio::connection c;
    c.number = 8;
    c.stream = fileno(scratch);
    c.kind = textio::stream_kind::file;
    if (!real_writes) platform::sys.write = swallow;
    for (auto _ : state) {
        for (int i = 0; i < output_lines; ++i)
            textio::write_free_form(c, {f.x[i], f.slope[i]});
        platform::seek_relative(c.stream, -50LL * output_lines); // every line is 50 bytes
    }
    platform::sys = platform::real_syscalls;
    std::fclose(scratch);
    state.SetItemsProcessed(state.iterations() * output_lines);
}

void output_path_20000_lines(benchmark::State& state) {
    write_whole_file(state, true);
}
BENCHMARK(output_path_20000_lines)->Unit(benchmark::kMillisecond);

void output_path_20000_lines_format_only(benchmark::State& state) {
    write_whole_file(state, false);
}
BENCHMARK(output_path_20000_lines_format_only)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
