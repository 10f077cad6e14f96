// Speed of the 24-column double field over a mix of values like those of a slope file,
// beside a baseline that makes the same digits with one snprintf call per field, its shape
// and places known beforehand; then over values of one kind each: the fields of a slope
// file of a damped sine, the fixed shape alone, the exponent shape worked out in integers
// (small slopes) and the exponent shape left to the library (huge and tiny values).
//
// Figures from 2026-12-18 (RelWithDebInfo, g++ 12.2, one core of the 15-core AMD EPYC guest,
// other builds running beside): ns per field, median of 5, and instructions per field
// (callgrind), with the library's precision conversion for every shape, then with the integer
// paths. The snprintf baseline took 391 and 386 ns.
//
//   benchmark              ns before  ns after  instr. before  instr. after
//   double_field_mix            89.3      27.5            763           201
//   slope_file                  74.1      26.9            732           163
//   fixed_shape                 96.5      25.1            765           158
//   exponent_shape_small       101        23.1            884           188
//   exponent_shape_far         112       104              851           783
//
// Two dead ends: digits two at a time from a 200-byte table cost the same instructions as the
// lanes of one word; four groups of four from independent divisions, to shorten the chain of
// multiplications, took 5 more instructions and no fewer nanoseconds.
#include "number/double_field.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr std::size_t mix_size = 1 << 12; // a power of two, so the index wraps with a mask

// Abscissas, slopes near 1 in size, small slopes in the exponent shape, a few large values
// and zeros: the values an output file holds.
std::vector<double> value_mix() {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> values;
    for (std::size_t i = 0; i < mix_size; ++i) {
        double u = unit(random);
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            values.push_back(400 * u); // abscissas
            break;
        case 4:
        case 5:
        case 6:
            values.push_back(std::cos(7 * u) * 2 - 1); // slopes
            break;
        case 7:
        case 8:
            values.push_back(-std::pow(10.0, -10 * u - 2)); // small slopes
            break;
        default:
            values.push_back(i % 20 == 9 ? 0.0 : std::pow(10.0, 15 + 15 * u));
        }
    }
    return values;
}

// The shape of each value's field, as the baseline's format: places after the point for the
// fixed shape, -1 for the exponent shape.
std::vector<int> known_places(const std::vector<double>& values) {
    std::vector<int> places;
    for (double v : values) {
        char field[number::double_field_width];
        number::double_field(v, field);
        const char* begin = field;
        const char* end = begin + number::double_field_width;
        const char* point = std::find(begin, end, '.');
        bool exponent = std::find(begin, end, 'E') != end;
        places.push_back(exponent ? -1 : static_cast<int>(std::find(point, end, ' ') - point) - 1);
    }
    return places;
}

void double_field_over(benchmark::State& state, const std::vector<double>& values) {
    char field[number::double_field_width];
    std::size_t i = 0;
    for (auto _ : state) {
        number::double_field(values[i++ & (mix_size - 1)], field);
        benchmark::DoNotOptimize(field);
    }
}

void double_field_mix(benchmark::State& state) {
    double_field_over(state, value_mix());
}
BENCHMARK(double_field_mix);

void snprintf_known_shape(benchmark::State& state) {
    std::vector<double> values = value_mix();
    std::vector<int> places = known_places(values);
    char text[64];
    std::size_t i = 0;
    for (auto _ : state) {
        std::size_t k = i++ & (mix_size - 1);
        if (places[k] < 0)
            std::snprintf(text, sizeof text, "%24.15E", values[k]);
        else
            std::snprintf(text, sizeof text, "%19.*f", places[k], values[k]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(snprintf_known_shape);

// mix_size values, each `make(u)` for u uniform in [0, 1).
template <typename Make>
std::vector<double> values_of(Make make) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> values(mix_size);
    for (double& v : values)
        v = make(unit(random));
    return values;
}

// The lines of a slope file of sin(x) exp(-x/7) for x from 0 to 20: abscissa, slope, ...
std::vector<double> slope_file_values() {
    std::vector<double> values;
    for (std::size_t i = 0; i < mix_size / 2; ++i) {
        double x = 20.0 * static_cast<double>(i) / (mix_size / 2);
        values.push_back(x);
        values.push_back(std::exp(-x / 7) * (std::cos(x) - std::sin(x) / 7));
    }
    return values;
}

void slope_file(benchmark::State& state) {
    double_field_over(state, slope_file_values());
}
BENCHMARK(slope_file);

void fixed_shape(benchmark::State& state) {
    double_field_over(state, values_of([](double u) { return std::pow(10.0, 15 * u - 1); }));
}
BENCHMARK(fixed_shape);

void exponent_shape_small(benchmark::State& state) {
    double_field_over(state, values_of([](double u) { return -std::pow(10.0, -9 * u - 2); }));
}
BENCHMARK(exponent_shape_small);

void exponent_shape_far(benchmark::State& state) {
    double_field_over(state, values_of([](double u) { return std::pow(10.0, 600 * u - 300); }));
}
BENCHMARK(exponent_shape_far);

} // namespace

BENCHMARK_MAIN();
