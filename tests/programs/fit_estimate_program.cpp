// Runs the fit layer on points from standard input, for the end-to-end tests of its
// accuracy: the first line is the fit,
//     ORDER DERIVATIVE EDGES (window H | span S) ERRORS THREADS [ring CHUNK BATCH]
//     [kernel NAME] [errors KIND] [robust]
// and each further line a point "x y" (any text strtod reads, hexadecimal floats included).
// Prints one line per point: the estimate and its error (nan when there is none) as
// hexadecimal floats, then a last line "unsettled N". With `ring`, the points go through a
// series_ring in chunks of CHUNK points, taken in batches of BATCH centres, instead of
// estimate_series.
#include "fit/estimate_series.h"
#include "fit/fit_request.h"
#include "fit/series_ring.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct request {
    fit::fit_request request;
    unsigned threads = 0;
    std::size_t chunk = 0; // 0: estimate_series
    std::int64_t batch = 1;
};

bool read_request(request& r) {
    std::string line, edges, window;
    if (!std::getline(std::cin, line)) return false;
    std::istringstream in(line);
    double size = 0;
    int errors = 0;
    in >> r.request.order >> r.request.derivative >> edges >> window >> size >> errors >> r.threads;
    const auto rule = fit::edge_rule_named(edges);
    if (!in || !rule) return false;
    r.request.edges = *rule;
    r.request.errors = errors != 0;
    if (window == "span")
        r.request.span = size;
    else
        r.request.half_width = static_cast<std::int64_t>(size);
    for (std::string word; in >> word;) {
        std::string name;
        if (word == "ring") {
            in >> r.chunk >> r.batch;
        } else if (word == "robust") {
            r.request.robust = true;
        } else if (word == "kernel" && in >> name && fit::kernel_named(name)) {
            r.request.kernel = *fit::kernel_named(name);
        } else if (word == "errors" && in >> name && fit::error_kind_named(name)) {
            r.request.error_type = *fit::error_kind_named(name);
        } else {
            return false;
        }
    }
    return static_cast<bool>(in.eof());
}

std::int64_t by_ring(const request& r, const std::vector<double>& x, const std::vector<double>& y,
                     std::vector<double>& value, std::vector<double>& error) {
    std::int64_t unsettled = 0;
    fit::series_ring ring(r.request);
    fit::ring_batch batch;
    std::vector<double> v, e;
    const auto drain = [&] {
        while (const std::int64_t n = ring.take(batch, r.batch)) {
            v.assign(static_cast<std::size_t>(n), 0);
            e.assign(static_cast<std::size_t>(n), 0);
            unsettled += fit::estimate_batch(batch, v, e, r.threads);
            for (std::int64_t k = 0; k < n; ++k) {
                value[static_cast<std::size_t>(batch.centres.first + k)] = v[k];
                error[static_cast<std::size_t>(batch.centres.first + k)] = e[k];
            }
        }
    };
    for (std::size_t at = 0; at < x.size(); at += r.chunk) {
        const std::size_t n = std::min(r.chunk, x.size() - at);
        ring.push(std::span(x).subspan(at, n), std::span(y).subspan(at, n));
        drain();
    }
    ring.finish();
    drain();
    return unsettled;
}

} // namespace

int main() {
    request r;
    if (!read_request(r) || fit::validate(r.request) != fit::request_fault::none) {
        std::fprintf(stderr, "fit_estimate_program: a bad first line\n");
        return 2;
    }
    std::vector<double> x, y;
    for (std::string line; std::getline(std::cin, line);) {
        char* end = nullptr;
        const double a = std::strtod(line.c_str(), &end);
        const double b = std::strtod(end, nullptr);
        x.push_back(a);
        y.push_back(b);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> value(x.size(), nan), error(x.size(), nan);
    const std::int64_t unsettled =
        r.chunk > 0 ? by_ring(r, x, y, value, error)
                    : fit::estimate_series(r.request, x, y, value, error, r.threads);
    for (std::size_t i = 0; i < x.size(); ++i)
        std::printf("%a %a\n", value[i], error[i]);
    std::printf("unsettled %lld\n", static_cast<long long>(unsettled));
    return 0;
}
