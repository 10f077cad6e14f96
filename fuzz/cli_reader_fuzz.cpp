// Fuzz target for the command line's reader: any bytes, read in chunks of a chosen size (the
// reads of the platform cut anywhere), give the same points, bit for bit, and the same first
// error as the same bytes parsed one line at a time, each line split into all its fields and
// each wanted field converted (not through the chunk parser's scan).
//
// The first byte chooses the size of a read (1 to 64 bytes); the second the columns of x and
// y (1 to 4 each) and whether y is chosen by the name "b". The rest is the data.
#include "cli/input/chunk_parser.h"
#include "cli/input/chunk_reader.h"
#include "cli/input/layout_lines.h"
#include "fuzz_support.h"
#include "number/strict_double.h"

#include <algorithm>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct outcome {
    std::vector<std::uint64_t> values; // x and y of every point, as bits
    std::int64_t error_line = 0;       // 0 when the input has no bad line
    std::size_t error_column = 0;
    int fault = -1; // the point_fault, or 3 for a layout problem
    std::string text;
};

bool operator==(const outcome& a, const outcome& b) {
    return a.values == b.values && a.error_line == b.error_line &&
           a.error_column == b.error_column && a.fault == b.fault && a.text == b.text;
}

void check(bool holds) {
    if (!holds) std::abort();
}

struct reader_state {
    reader_state(const cli::column_choice& x, const cli::column_choice& y) : finder(x, y) {}
    cli::layout_finder finder;
    bool settled = false;
    std::int64_t lines = 0;
    outcome result;
};

// One piece of input (whole lines) through the layout and the parser; false once it ends.
bool take(reader_state& r, std::string_view piece, bool last) {
    std::size_t from = 0;
    if (!r.settled) {
        cli::layout_lines first = cli::take_layout_lines(r.finder, piece, r.lines, last);
        if (first.problem) {
            r.result.error_line = first.problem->line;
            r.result.fault = 3;
            r.result.text = first.problem->message;
            return false;
        }
        r.settled = first.settled;
        r.lines += first.lines;
        from = first.parse_from;
    }
    cli::parsed_chunk parsed;
    cli::parse_chunk(piece.substr(from), r.finder.layout(), parsed);
    for (std::size_t i = 0; i < parsed.x.size(); ++i) {
        r.result.values.push_back(std::bit_cast<std::uint64_t>(parsed.x[i]));
        r.result.values.push_back(std::bit_cast<std::uint64_t>(parsed.y[i]));
    }
    if (parsed.error) {
        r.result.error_line = r.lines + parsed.error->line;
        r.result.error_column = parsed.error->column;
        r.result.fault = static_cast<int>(parsed.error->fault);
        r.result.text = parsed.error->text;
        return false;
    }
    r.lines += parsed.lines;
    return true;
}

outcome in_chunks(std::string_view data, std::size_t read_bytes, const cli::column_choice& x,
                  const cli::column_choice& y) {
    fuzz::begin(data, 0);
    reader_state r(x, y);
    cli::chunk_reader reader(0, read_bytes);
    cli::chunk_text text;
    for (bool last = false; !last;) {
        check(reader.next(text, last) == 0);
        if (!take(r, {text.bytes.data(), text.size}, last)) break;
    }
    return r.result;
}

// One data line the plain way: all the fields, then the two wanted, the left one first.
bool take_line(reader_state& r, std::string_view line, std::int64_t number) {
    line = cli::without_cr(line);
    if (cli::is_skipped_line(line)) return true;
    const cli::input_layout& layout = r.finder.layout();
    std::vector<std::string_view> fields = cli::split_fields(line, layout.sep);
    std::size_t columns[] = {std::min(layout.x_column, layout.y_column),
                             std::max(layout.x_column, layout.y_column)};
    double values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        auto fail = [&](cli::point_fault fault, std::string text) {
            r.result.error_line = number;
            r.result.error_column = columns[i] + 1;
            r.result.fault = static_cast<int>(fault);
            r.result.text = std::move(text);
            return false;
        };
        if (columns[i] >= fields.size()) return fail(cli::point_fault::too_few_fields, "");
        switch (number::strict_double(fields[columns[i]], values[i])) {
        case number::strict_outcome::ok:
            break;
        case number::strict_outcome::not_a_number:
            return fail(cli::point_fault::not_a_number, std::string(fields[columns[i]]));
        case number::strict_outcome::out_of_range:
            return fail(cli::point_fault::out_of_range, std::string(fields[columns[i]]));
        }
    }
    bool x_first = layout.x_column == columns[0];
    r.result.values.push_back(std::bit_cast<std::uint64_t>(values[x_first ? 0 : 1]));
    r.result.values.push_back(std::bit_cast<std::uint64_t>(values[x_first ? 1 : 0]));
    return true;
}

outcome by_lines(std::string_view data, const cli::column_choice& x, const cli::column_choice& y) {
    reader_state r(x, y);
    for (std::size_t at = 0, number = 1;; at = data.find('\n', at) + 1, ++number) {
        std::size_t end = data.find('\n', at);
        bool last = end == std::string_view::npos;
        std::string_view line = last ? data.substr(at) : data.substr(at, end - at);
        if (!r.settled) {
            std::string whole = std::string(line) + (last ? "" : "\n");
            cli::layout_lines first = cli::take_layout_lines(
                r.finder, whole, static_cast<std::int64_t>(number) - 1, last);
            if (first.problem) {
                r.result.error_line = first.problem->line;
                r.result.fault = 3;
                r.result.text = first.problem->message;
                break;
            }
            r.settled = first.settled;
        }
        if (r.settled && !take_line(r, line, static_cast<std::int64_t>(number))) break;
        if (last) break;
    }
    return r.result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 2) return 0;
    fuzz::install_platform();
    std::size_t read_bytes = 1 + bytes[0] % 64;
    cli::column_choice x{1u + (bytes[1] & 3u), {}};
    cli::column_choice y{1u + (bytes[1] >> 2 & 3u), {}};
    if (bytes[1] & 0x10) y = {0, "b"};
    std::string_view data(reinterpret_cast<const char*>(bytes) + 2, size - 2);
    check(in_chunks(data, read_bytes, x, y) == by_lines(data, x, y));
    return 0;
}
