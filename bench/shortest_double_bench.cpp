// The shortest round-trip text of the csv and tsv output, two ways, on two samples:
//   to_chars   libstdc++'s std::to_chars shortest scientific form, its digits set out again
//              without the exponent where the magnitude is plain (the writer before Dragonbox)
//   written    number::write_shortest_double as built: the digits and exponent from
//              Dragonbox's public to_decimal (libdragonbox-dev), the layout written in place
// and, as the floor of `written`, Dragonbox's digits and exponent alone, no text (`dragonbox`),
// with the writer's policies (no sign, no trailing zeros, the full table of powers).
// Samples: the centres and slopes of the large-input benchmark (x = 1.7e9 + 0.01 i, a sine
// as y, slopes over 9 points), and doubles of random bit patterns (finite ones).
//   build/bench/shortest_double_bench
#include "number/shortest_double.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <dragonbox/dragonbox.h>

namespace {

std::vector<double> data_values() {
    constexpr int n = 100000, h = 4;
    std::vector<double> x(n), y(n), out;
    for (int i = 0; i < n; ++i) {
        x[i] = 1.7e9 + 0.01 * i;
        y[i] = std::sin(i / 5000.0) * 100 + (i % 7) * 1e-3;
    }
    for (int c = h; c + h < n; ++c) {
        double sx = 0, sy = 0, sxy = 0, sxx = 0;
        for (int k = c - h; k <= c + h; ++k) {
            double u = x[k] - x[c], v = y[k] - y[c];
            sx += u, sy += v, sxy += u * v, sxx += u * u;
        }
        const double m = 2 * h + 1;
        out.push_back(x[c]);
        out.push_back((m * sxy - sx * sy) / (m * sxx - sx * sx));
    }
    return out;
}

std::vector<double> random_values() {
    std::mt19937_64 bits(20270103);
    std::vector<double> out;
    while (out.size() < 200000) {
        double d = std::bit_cast<double>(bits());
        if (std::isfinite(d)) out.push_back(d);
    }
    return out;
}

const std::vector<double> data = data_values();
const std::vector<double> random_doubles = random_values();

// The writer before Dragonbox: std::to_chars's shortest scientific form, set out again.
char* with_to_chars(char* out, double value) {
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    if (value == 0)
        return std::signbit(value) ? std::copy_n("-0", 2, out) : std::copy_n("0", 1, out);
    char scientific[32];
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific)
                          .ptr;
    const char* text = scientific;
    if (std::isinf(value)) return std::copy(text, end, out);
    const char* e = std::find(text, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    if (exponent < -5 || exponent > 15) return std::copy(text, end, out);
    if (*text == '-') *out++ = *text++;
    char digits[17];
    int count = 0;
    for (const char* at = text; at < e; ++at)
        if (*at != '.') digits[count++] = *at;
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy_n(digits, count, out);
    }
    const int whole = exponent + 1;
    if (count <= whole) return std::fill_n(std::copy_n(digits, count, out), whole - count, '0');
    out = std::copy_n(digits, whole, out);
    *out++ = '.';
    return std::copy_n(digits + whole, count - whole, out);
}

// Dragonbox alone: its significand stored, the end moved by its exponent so that it is used.
char* dragonbox_alone(char* out, double value) {
    namespace policy = jkj::dragonbox::policy;
    const auto decimal = jkj::dragonbox::to_decimal(
        std::fabs(value), policy::sign::ignore, policy::trailing_zero::remove, policy::cache::full);
    std::memcpy(out, &decimal.significand, sizeof decimal.significand);
    return out + (decimal.exponent & 7);
}

char* written(char* out, double value) {
    return number::write_shortest_double(out, value);
}

template <char* (*write)(char*, double), const std::vector<double>& values>
void write_all(benchmark::State& state) {
    char text[64];
    for (auto _ : state)
        for (double value : values) {
            char* end = write(text, value);
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(end);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

BENCHMARK(write_all<with_to_chars, data>)->Name("to_chars/data");
BENCHMARK(write_all<written, data>)->Name("written/data");
BENCHMARK(write_all<dragonbox_alone, data>)->Name("dragonbox/data");
BENCHMARK(write_all<with_to_chars, random_doubles>)->Name("to_chars/random");
BENCHMARK(write_all<written, random_doubles>)->Name("written/random");
BENCHMARK(write_all<dragonbox_alone, random_doubles>)->Name("dragonbox/random");

} // namespace

BENCHMARK_MAIN();
