// The command line's parse of data lines on one thread (cli::parse_chunk over 256 KiB chunks
// of whole lines, as the pipeline hands them) beside a bare loop over the same bytes: memchr
// for each line end, std::from_chars for both numbers, nothing checked. The text is that of
// bench/large_input.sh (x = 1.7e9 + 0.01 i, y = 100 sin(i / 5000) + (i mod 7) 10^-3, both
// shortest, one blank between), or a file given.
//
//     build/bench/chunk_parse_timing [POINTS | FILE] [REPEATS]
//
// Prints the best of REPEATS (5) runs of each, in MB/s of input and ns a line.
#include "cli/input/chunk_parser.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string made_text(long points) {
    std::string text;
    text.reserve(static_cast<std::size_t>(points) * 34);
    char line[64];
    for (long i = 0; i < points; ++i) {
        const double x = 1.7e9 + 0.01 * static_cast<double>(i);
        const double y = std::sin(static_cast<double>(i) / 5000) * 100 + (i % 7) * 1e-3;
        char* at = std::to_chars(line, line + 30, x).ptr;
        *at++ = ' ';
        at = std::to_chars(at, at + 30, y).ptr;
        *at++ = '\n';
        text.append(line, static_cast<std::size_t>(at - line));
    }
    return text;
}

// The text cut into chunks of whole lines of about `bytes` each.
std::vector<std::string_view> chunks_of(std::string_view text, std::size_t bytes) {
    std::vector<std::string_view> chunks;
    while (!text.empty()) {
        std::size_t cut = std::min(bytes, text.size());
        std::size_t end = text.find('\n', cut == 0 ? 0 : cut - 1);
        cut = end == std::string_view::npos ? text.size() : end + 1;
        chunks.push_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    return chunks;
}

template <class run>
double best_seconds(int repeats, run&& once) {
    double best = 1e30;
    for (int k = 0; k < repeats; ++k) {
        auto start = std::chrono::steady_clock::now();
        once();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    std::string text;
    const char* given = argc > 1 ? argv[1] : "10000000";
    char* number_end = nullptr;
    const long points = std::strtol(given, &number_end, 10);
    if (*number_end == '\0' && points > 0) {
        text = made_text(points);
    } else {
        std::ifstream file(given, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), {});
    }
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::vector<std::string_view> chunks = chunks_of(text, 256 * 1024);
    long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n'));

    cli::input_layout layout;
    cli::parsed_chunk out;
    double sum = 0;
    const double parse = best_seconds(repeats, [&] {
        for (std::string_view chunk : chunks) {
            cli::parse_chunk(chunk, layout, out);
            if (out.error) std::abort();
            sum += out.x.back() + out.y.back();
        }
    });
    const double bare = best_seconds(repeats, [&] {
        const char* at = text.data();
        const char* end = at + text.size();
        while (at != end) {
            const char* line_end = static_cast<const char*>(std::memchr(at, '\n', end - at));
            if (!line_end) line_end = end;
            double x = 0, y = 0;
            const char* stop = std::from_chars(at, line_end, x).ptr;
            while (stop < line_end && (*stop == ' ' || *stop == '\t'))
                ++stop;
            std::from_chars(stop, line_end, y);
            sum += x + y;
            at = line_end == end ? end : line_end + 1;
        }
    });
    const double mb = static_cast<double>(text.size()) / 1e6;
    std::printf("%zu bytes, %ld lines, best of %d (checksum %g)\n", text.size(), lines, repeats,
                sum);
    std::printf("parse_chunk  %7.1f MB/s  %6.2f ns/line  %.3f s\n", mb / parse,
                parse * 1e9 / static_cast<double>(lines), parse);
    std::printf("bare loop    %7.1f MB/s  %6.2f ns/line  %.3f s\n", mb / bare,
                bare * 1e9 / static_cast<double>(lines), bare);
    return 0;
}
