// Decimal texts to doubles, on the texts of the large-input benchmark (x = 1.7e9 + 0.01 i and
// a sine, written shortest): the strict numbers of the command line three ways, and the
// free-form reader's whole conversion.
//   strict       number::strict_double as built: the one decimal reader (std::from_chars),
//                the sign and the words checked around it
//   from_chars   the same checks around std::from_chars, in this file
//   fast_float   the same checks around fast_float::from_chars (Debian's libfast-float-dev)
//   free_form    number::read_double as built, the dialogue's numbers: the one decimal
//                reader in the free-form syntax
//   build/bench/strict_double_bench
#include "number/number_text.h"
#include "number/strict_double.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fast_float/fast_float.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> texts() {
    std::vector<std::string> out;
    char buffer[32];
    for (int i = 0; i < 100000; ++i) {
        double x = 1.7e9 + 0.01 * i;
        double y = std::sin(i / 5000.0) * 100 + (i % 7) * 1e-3;
        for (double v : {x, y}) {
            auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
            out.emplace_back(buffer, end);
        }
    }
    return out;
}

const std::vector<std::string> data_texts = texts();

double strict(const std::string& text) {
    double value = 0;
    number::strict_double(text, value);
    return value;
}

// The checks of strict_double around a library's from_chars: the plus sign, the whole text
// taken, the words left unchecked (the benchmark texts hold none).
template <class Library>
double checked(const std::string& text, Library from_chars) {
    const char* at = text.data();
    const char* end = at + text.size();
    if (at != end && *at == '+') ++at;
    double value = 0;
    auto [stop, ec] = from_chars(at, end, value);
    if (ec != std::errc{} || stop != end) return -1;
    if (!std::isfinite(value)) return -2;
    return value;
}

double with_from_chars(const std::string& text) {
    return checked(text, [](const char* at, const char* end, double& value) {
        return std::from_chars(at, end, value);
    });
}

double with_fast_float(const std::string& text) {
    return checked(text, [](const char* at, const char* end, double& value) {
        return fast_float::from_chars(at, end, value);
    });
}

double free_form(const std::string& text) {
    double value = 0;
    number::read_double(text, value);
    return value;
}

template <double (*convert)(const std::string&)>
void convert_all(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : data_texts)
            benchmark::DoNotOptimize(convert(text));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data_texts.size()));
}

BENCHMARK(convert_all<strict>)->Name("strict");
BENCHMARK(convert_all<with_from_chars>)->Name("from_chars");
BENCHMARK(convert_all<with_fast_float>)->Name("fast_float");
BENCHMARK(convert_all<free_form>)->Name("free_form");

} // namespace

BENCHMARK_MAIN();
