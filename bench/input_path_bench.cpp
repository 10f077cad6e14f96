// The whole input path (records and free-form reads of two doubles per line) over a data
// file of typical pairs, beside a plain strtod loop over the same bytes.
//
//     build/bench/input_path_bench --benchmark_min_time=0.5
//
// Figures on a KVM guest of an AMD EPYC (family 23), build/ (RelWithDebInfo, -O2, g++ 12.2),
// 20000 pairs of texts of up to 17 digits (0.66 MB), best of three runs, rates as the
// benchmark library reports them:
//
// | reader                                      | input_path ms | MB/s | strtod_loop MB/s |
// |---------------------------------------------|--------------:|-----:|-----------------:|
// | every double through the 27-digit text      |          3.07 |  214 |              130 |
// | usual texts read where they stand (now)     |          1.36 |  485 |              122 |
//
// Instructions, under callgrind, of the whole dydx process on the 20000 points of
// bench/whole_process.sh (x = i * 0.001, y = sin(x) exp(-x/7), both written "%.17g",
// window 4): load_points took 36.9 M (1840 a pair), of which the double conversion 23.3 M;
// now 14.2 M (710 a pair): about 205 for each number text (digits about 90, the 64 x 128-bit
// product or the exact quotient about 45, the rest the sign, point and exponent), 150 for
// the reader's course through the two values, 117 for cutting the line record (memchr and
// the record bookkeeping, untouched here) and 19 in load_points itself. Measured dead end:
// defining the quick path in a header, so the reader inlines it, gave 0.14 M more.
#include "platform/files.h"
#include "textio/connection.h"
#include "textio/free_form_reader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A data file of `pairs` lines "x y" written with 17 significant digits.
struct data_file {
    std::string path;
    std::string bytes;

    explicit data_file(int pairs) {
        char buffer[64];
        for (int i = 1; i <= pairs; ++i) {
            double x = i * 0.001;
            std::snprintf(buffer, sizeof buffer, "%.17g %.17g\n", x, std::sin(x) * 1e3);
            bytes += buffer;
        }
        char name[] = "/tmp/dydx-bench-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0 || platform::write_bytes(fd, bytes.data(), bytes.size()) != 0) std::abort();
        platform::close_file(fd);
        path = name;
    }
    ~data_file() { unlink(path.c_str()); }
};

void input_path(benchmark::State& state) {
    data_file file(static_cast<int>(state.range(0)));
    std::size_t buffer_bytes = 0;
    for (auto _ : state) {
        textio::connection c;
        c.number = 7;
        c.name = file.path;
        c.stream = platform::open_existing(file.path.c_str(), false).fd;
        double x = 0, y = 0, sum = 0;
        const textio::target pair[] = {x, y};
        while (textio::read_free_form(c, pair, true) == textio::read_complete)
            sum += x + y;
        benchmark::DoNotOptimize(sum);
        buffer_bytes = c.records.buffer.capacity();
        platform::close_file(c.stream);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // What the reader holds: the record buffer, the same whatever the file's length.
    state.counters["buffer_bytes"] = static_cast<double>(buffer_bytes);
}

void strtod_loop(benchmark::State& state) {
    data_file file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const char* at = file.bytes.c_str();
        char* end = nullptr;
        double sum = 0;
        for (;;) {
            double v = std::strtod(at, &end);
            if (end == at) break;
            sum += v;
            at = end;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(input_path)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(strtod_loop)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
