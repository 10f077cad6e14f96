// Times the fit family on a series in memory (estimate_series) and through the ring:
//     fit_family_timing series POINTS ORDER DERIVATIVE (window H | span S) SPACING [THREADS]
//     fit_family_timing ring POINTS ORDER DERIVATIVE (window H | span S) SPACING CHUNK
// (last words `tricube` or `robust`: that kernel or a robust fit; then `errors`: the standard
// errors too)
// SPACING is `even` (x = 1.7e9 + i, every interior window the same abscissae), `uneven`
// (x = 1.7e9 + i plus a jitter of 1e-3) or `decimal` (x = 1.7e9 + 0.01 i, even in decimal but
// not in binary, as time stamps are: each window's abscissae differ in their last bits); y a
// smooth curve. Prints the best of three runs in
// seconds and the peak resident set in MiB (of the whole process: with `series` the series
// included, with `ring` only what the ring, its batches and one chunk hold).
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

// The point i of the series.
struct sample {
    bool even, decimal;
    double x(long i) const {
        if (decimal) return 1.7e9 + 0.01 * static_cast<double>(i);
        return 1.7e9 + static_cast<double>(i) + (even ? 0 : 1e-3 * std::sin(i * 1.3));
    }
    double y(long i) const {
        return std::sin(static_cast<double>(i) * 1e-3) + 1e-3 * std::cos(i * 0.7);
    }
};

// The ring as a streaming caller drives it: each chunk made as it is pushed (so the peak
// resident set is the ring's and the batches', not a whole series'), batches of 65536
// centres out, and each estimate read (summed, so nothing is optimised away).
double through_ring(const fit::fit_request& request, long points, const sample& at,
                    std::size_t chunk) {
    fit::series_ring ring(request);
    fit::ring_batch batch;
    std::vector<double> x, y, value, error;
    double total = 0;
    const auto drain = [&] {
        while (const std::int64_t n = ring.take(batch, 65536)) {
            value.resize(static_cast<std::size_t>(n));
            error.resize(request.errors ? static_cast<std::size_t>(n) : 0);
            fit::estimate_batch(batch, value, error, 0);
            for (const double v : value)
                total += std::isnan(v) ? 0 : v;
        }
    };
    for (long first = 0; first < points; first += static_cast<long>(chunk)) {
        const long last = std::min(points, first + static_cast<long>(chunk));
        x.clear();
        y.clear();
        for (long i = first; i < last; ++i) {
            x.push_back(at.x(i));
            y.push_back(at.y(i));
        }
        ring.push(x, y);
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
                     "even|uneven|decimal [THREADS|CHUNK]\n",
                     argv[0]);
        return 2;
    }
    const bool ring = std::strcmp(argv[1], "ring") == 0;
    const bool errors = std::strcmp(argv[argc - 1], "errors") == 0;
    if (errors) --argc;
    const bool tricube = std::strcmp(argv[argc - 1], "tricube") == 0;
    const bool robust = std::strcmp(argv[argc - 1], "robust") == 0;
    if (tricube || robust) --argc;
    const long n = std::atol(argv[2]);
    fit::fit_request request;
    request.order = std::atoi(argv[3]);
    request.derivative = std::atoi(argv[4]);
    if (std::strcmp(argv[5], "span") == 0)
        request.span = std::atof(argv[6]);
    else
        request.half_width = std::atol(argv[6]);
    request.edges = fit::edge_rule::interp;
    request.errors = errors;
    if (tricube) request.kernel = fit::kernel_kind::tricube;
    request.robust = robust;
    const bool even = std::strcmp(argv[7], "even") == 0;
    const unsigned long extra = argc > 8 ? std::strtoul(argv[8], nullptr, 10) : 0;
    if (fit::validate(request) != fit::request_fault::none) return 2;
    const sample at{even, std::strcmp(argv[7], "decimal") == 0};
    std::vector<double> x, y;
    if (!ring)
        for (long i = 0; i < n; ++i) {
            x.push_back(at.x(i));
            y.push_back(at.y(i));
        }
    double best = 1e300, check = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (ring) {
            check = through_ring(request, n, at, extra != 0 ? extra : 65536);
        } else {
            std::vector<double> value(n), error(errors ? n : 0);
            fit::estimate_series(request, x, y, value, error, static_cast<unsigned>(extra));
            check = value[n / 2];
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    std::printf("%.4f s  %.1f MiB  (check %.6g)\n", best, peak_mib(), check);
    return 0;
}
