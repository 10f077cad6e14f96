// The whole input path (records and free-form reads of two doubles per line) over a data
// file of typical pairs, beside a plain strtod loop over the same bytes.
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
