// Time stamps of the command line: ISO 8601 texts read to epoch seconds and written back,
// beside the strict numbers of the same instants. The instants are those of the large-input
// benchmark, x = 1.7e9 + 0.01 i, 100000 of them.
//   stamp_seconds/centi   number::read_time_stamp_seconds of 2023-11-14T22:13:20.01Z
//   stamp_seconds/micro   the same with six fraction digits and an offset,
//                         2023-11-14 23:13:20.010000+01:00
//   stamp_seconds/whole   whole seconds, no fraction, no zone: 2023-11-14T22:13:20
//   stamp_exact/centi     number::read_time_stamp, the instant to the nanosecond
//   looks_like/centi      number::looks_like_time_stamp alone
//   strict_number         number::strict_double of the same instants as numbers (1700000000.01)
//   write_stamp/centi     number::write_time_stamp of the doubles
//   write_stamp/micro     the same of 1.7e9 + 0.000007 i, six fraction digits
//   write_number/...      std::to_chars of the same doubles, shortest, the csv writer's number
//   build/bench/time_stamp_bench
#include "number/epoch_time.h"
#include "number/strict_double.h"
#include "number/time_stamp_reader.h"
#include "number/time_stamp_writer.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int count = 100000;

double instant(int i) {
    return 1.7e9 + 0.01 * i;
}

std::string stamp(double seconds) {
    char out[number::max_time_stamp_length];
    return {out, number::write_time_stamp(seconds, out)};
}

// 2023-11-14T22:13:20.01Z as 2023-11-14 23:13:20.010000+01:00.
std::string with_offset(double seconds) {
    std::string text = stamp(seconds + 3600);
    text[10] = ' ';
    text.pop_back();
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    text.resize(point + 7, '0');
    return text + "+01:00";
}

// The texts of one form side by side in one block, as the lines of a file lie in a chunk.
struct text_block {
    std::string bytes;
    std::vector<std::string_view> texts;
};

text_block texts(int form) {
    std::vector<std::string> each;
    for (int i = 0; i < count; ++i) {
        double x = instant(i);
        char number[32];
        switch (form) {
        case 0:
            each.push_back(stamp(x));
            break;
        case 1:
            each.push_back(with_offset(x));
            break;
        case 2:
            each.push_back(stamp(1.7e9 + i).substr(0, 19));
            break;
        default:
            each.emplace_back(number, std::to_chars(number, number + sizeof number, x).ptr);
        }
    }
    text_block block;
    for (const std::string& text : each)
        block.bytes += text + ',';
    for (std::size_t at = 0; at < block.bytes.size();) {
        std::size_t comma = block.bytes.find(',', at);
        block.texts.emplace_back(block.bytes.data() + at, comma - at);
        at = comma + 1;
    }
    return block;
}

const text_block centi = texts(0);
const text_block micro = texts(1);
const text_block whole = texts(2);
const text_block numbers = texts(3);

double stamp_seconds(std::string_view text) {
    double seconds = 0;
    number::read_time_stamp_seconds(text, seconds);
    return seconds;
}

double stamp_exact(std::string_view text) {
    number::epoch_time time;
    number::read_time_stamp(text, time);
    return static_cast<double>(time.seconds + time.nanoseconds);
}

double looks_like(std::string_view text) {
    return number::looks_like_time_stamp(text);
}

double strict_number(std::string_view text) {
    double value = 0;
    number::strict_double(text, value);
    return value;
}

void read_all(benchmark::State& state, double (*read)(std::string_view), const text_block& data) {
    for (auto _ : state)
        for (std::string_view text : data.texts)
            benchmark::DoNotOptimize(read(text));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data.texts.size()));
}

// The instants of the texts (centi) and the same with microseconds, 1.7e9 + 0.000007 i.
std::vector<double> instants(double step) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i)
        out.push_back(1.7e9 + step * i);
    return out;
}

const std::vector<double> centi_instants = instants(0.01);
const std::vector<double> micro_instants = instants(0.000007);

void write_all(benchmark::State& state, std::size_t (*write)(double, char*),
               const std::vector<double>& values) {
    char out[number::max_time_stamp_length];
    for (auto _ : state)
        for (double value : values) {
            benchmark::DoNotOptimize(write(value, out));
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * count);
}

std::size_t shortest_number(double value, char* out) {
    return static_cast<std::size_t>(std::to_chars(out, out + 32, value).ptr - out);
}

BENCHMARK_CAPTURE(read_all, stamp_seconds_centi, stamp_seconds, centi)->Name("stamp_seconds/centi");
BENCHMARK_CAPTURE(read_all, stamp_seconds_micro, stamp_seconds, micro)->Name("stamp_seconds/micro");
BENCHMARK_CAPTURE(read_all, stamp_seconds_whole, stamp_seconds, whole)->Name("stamp_seconds/whole");
BENCHMARK_CAPTURE(read_all, stamp_exact_centi, stamp_exact, centi)->Name("stamp_exact/centi");
BENCHMARK_CAPTURE(read_all, looks_like_centi, looks_like, centi)->Name("looks_like/centi");
BENCHMARK_CAPTURE(read_all, strict_number_numbers, strict_number, numbers)->Name("strict_number");
BENCHMARK_CAPTURE(write_all, stamp_centi, number::write_time_stamp, centi_instants)
    ->Name("write_stamp/centi");
BENCHMARK_CAPTURE(write_all, stamp_micro, number::write_time_stamp, micro_instants)
    ->Name("write_stamp/micro");
BENCHMARK_CAPTURE(write_all, number_centi, shortest_number, centi_instants)
    ->Name("write_number/centi");
BENCHMARK_CAPTURE(write_all, number_micro, shortest_number, micro_instants)
    ->Name("write_number/micro");

} // namespace

BENCHMARK_MAIN();
