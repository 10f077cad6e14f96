// Times the fit family on a series in memory (estimate_series) and through the ring:
//     fit_family_timing series POINTS ORDER DERIVATIVE (window H | span S) SPACING [THREADS]
//     fit_family_timing ring POINTS ORDER DERIVATIVE (window H | span S) SPACING CHUNK
// SPACING is `even` (x = 1.7e9 + i, every interior window the same abscissae) or `uneven`
// (x = 1.7e9 + i plus a jitter of 1e-3); y a smooth curve. Prints the best of three runs in
// seconds and the peak resident set in MiB (of the whole process, the series included).
#include "fit/estimate_series.h"
#include "fit/series_ring.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The ring as a streaming caller drives it: chunks in, batches of 65536 centres out, and
// each estimate read (summed, so nothing is optimised away).
double through_ring(const fit::fit_spec& spec, const std::vector<double>& x,
                    const std::vector<double>& y, std::size_t chunk) {
    fit::series_ring ring(spec);
    fit::ring_batch batch;
    std::vector<double> value, error;
    double total = 0;
    const auto drain = [&] {
        while (const std::int64_t n = ring.take(batch, 65536)) {
            value.resize(static_cast<std::size_t>(n));
            error.resize(spec.errors ? static_cast<std::size_t>(n) : 0);
            fit::estimate_batch(batch, value, error, 0);
            for (const double v : value)
                total += std::isnan(v) ? 0 : v;
        }
    };
    for (std::size_t at = 0; at < x.size(); at += chunk) {
        const std::size_t n = std::min(chunk, x.size() - at);
        ring.push(std::span(x).subspan(at, n), std::span(y).subspan(at, n));
        drain();
    }
    ring.finish();
    drain();
    return total;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr,
                     "usage: %s series|ring POINTS ORDER DERIVATIVE window|span SIZE "
                     "even|uneven [THREADS|CHUNK]\n",
                     argv[0]);
        return 2;
    }
    const bool ring = std::strcmp(argv[1], "ring") == 0;
    const long n = std::atol(argv[2]);
    fit::fit_spec spec;
    spec.order = std::atoi(argv[3]);
    spec.derivative = std::atoi(argv[4]);
    if (std::strcmp(argv[5], "span") == 0)
        spec.span = std::atof(argv[6]);
    else
        spec.half_width = std::atol(argv[6]);
    spec.edges = fit::edge_rule::interp;
    const bool even = std::strcmp(argv[7], "even") == 0;
    const unsigned long extra = argc > 8 ? std::strtoul(argv[8], nullptr, 10) : 0;
    if (fit::validate(spec) != fit::spec_fault::none) return 2;
    std::vector<double> x(n), y(n);
    for (long i = 0; i < n; ++i) {
        x[i] = 1.7e9 + static_cast<double>(i) + (even ? 0 : 1e-3 * std::sin(i * 1.3));
        y[i] = std::sin(static_cast<double>(i) * 1e-3) + 1e-3 * std::cos(i * 0.7);
    }
    double best = 1e300, check = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (ring) {
            check = through_ring(spec, x, y, extra != 0 ? extra : 65536);
        } else {
            std::vector<double> value(n);
            fit::estimate_series(spec, x, y, value, {}, static_cast<unsigned>(extra));
            check = value[n / 2];
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    std::printf("%.4f s  %.1f MiB  (check %.6g)\n", best, peak_mib(), check);
    return 0;
}
