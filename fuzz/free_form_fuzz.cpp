// Fuzz target for input records and the free-form value reader: any bytes, read as the data
// file or as the console, into integer and double targets, with and without the end-of-file
// branch. Every outcome is values, end of file handed back, or one of the reports a read can
// give, word for word; and the outcome does not depend on how the platform's reads fall
// (one whole read, small chunks, or one byte at a time from the console).
//
// The first byte chooses: bit 0 the end-of-file branch, bits 1-2 the chunk of the chunked
// run, bits 3-4 the number of targets less one; the second byte's bits 0-3 make target i an
// integer (set) or a double. The rest is the data.
#include "fuzz_support.h"
#include "textio/free_form_reader.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

struct layout {
    bool end_branch;
    std::size_t chunk;
    std::size_t targets;
    unsigned integer_mask;
};

struct outcome {
    std::vector<int> results;          // of every read that came back
    std::vector<std::uint64_t> values; // every target after every read, as bits
    int status = 0;                    // the report's exit status, 0 when none
};

bool operator==(const outcome& a, const outcome& b) {
    return a.results == b.results && a.values == b.values && a.status == b.status;
}

// The targets keep these values unless a read fills them.
constexpr std::int32_t integer_sentinel = 777777;
constexpr double double_sentinel = -98765.4321;

void keep_values(outcome& o, const layout& l, const std::int32_t* integers, const double* reals) {
    for (std::size_t i = 0; i < l.targets; ++i)
        o.values.push_back((l.integer_mask >> i & 1) ? static_cast<std::uint32_t>(integers[i])
                                                     : std::bit_cast<std::uint64_t>(reals[i]));
}

void check(bool holds) {
    if (!holds) std::abort();
}

outcome run(std::string_view data, const layout& l, std::size_t chunk, bool console) {
    fuzz::begin(data, chunk);
    textio::connection c;
    console ? fuzz::make_console_connection(c) : textio_test::make_file_connection(c);
    outcome o;
    std::int32_t integers[4];
    double reals[4];
    std::vector<textio::target> targets;
    for (std::size_t i = 0; i < l.targets; ++i) {
        if (l.integer_mask >> i & 1)
            targets.emplace_back(integers[i]);
        else
            targets.emplace_back(reals[i]);
    }
    try {
        // Each read takes at least one record, so the data bounds the reads.
        for (;;) {
            std::fill(integers, integers + 4, integer_sentinel);
            std::fill(reals, reals + 4, double_sentinel);
            int result = textio::read_free_form(c, targets, l.end_branch);
            check(result == textio::read_complete ||
                  (result == textio::read_end_of_file && l.end_branch));
            o.results.push_back(result);
            keep_values(o, l, integers, reals);
            if (result == textio::read_end_of_file) break;
        }
        check(fuzz::error_output.empty());
    } catch (const fuzz::run_ended& end) {
        o.status = end.status;
        keep_values(o, l, integers, reals);
        check(end.status == 59 || end.status == 64 || (end.status == 24 && !l.end_branch));
        check(fuzz::error_output == fuzz::report_line(end.status, c));
    }
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 2) return 0;
    fuzz::install_platform();
    constexpr std::size_t chunks[] = {1, 2, 7, 100};
    layout l{(bytes[0] & 1) != 0, chunks[bytes[0] >> 1 & 3],
             static_cast<std::size_t>((bytes[0] >> 3 & 3) + 1), bytes[1] & 0xFu};
    std::string_view data(reinterpret_cast<const char*>(bytes) + 2, size - 2);
    outcome whole = run(data, l, 0, false);
    check(run(data, l, l.chunk, false) == whole);
    check(run(data, l, 0, true) == whole);
    return 0;
}
