// Fuzz target for the command line's reader: any bytes, read in chunks of a chosen size (the
// reads of the platform cut anywhere, inside quotes and between a CR and its LF too), give
// the same points, bit for bit, the same missing values left out and the same first error as
// the same bytes taken one line at a time from the whole text, each line split into all its
// fields and each wanted field converted here (not through the chunk parser's scan).
//
// The first byte chooses the size of a read (1 to 64 bytes); the second the columns of x and
// y (1 to 4 each), whether y is chosen by the name "b", and --missing error; the third
// --decimal-comma and a --delimiter of '|'. The rest is the data (a byte-order mark, quotes,
// CRs, time stamps and missing words among what the seeds hold).
#include "cli/input/chunk_parser.h"
#include "cli/input/chunk_reader.h"
#include "cli/input/layout_lines.h"
#include "cli/input/line_ends.h"
#include "fuzz_support.h"
#include "number/decimal_comma.h"
#include "number/missing_value.h"
#include "number/strict_double.h"
#include "number/time_stamp_reader.h"

#include <algorithm>
#include <cmath>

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
    std::int64_t missing_x = 0, missing_y = 0;
    std::int64_t error_line = 0; // 0 when the input has no bad line
    std::size_t error_column = 0;
    int fault = -1; // the point_fault, or 3 for a layout problem
    std::string text;
};

bool operator==(const outcome& a, const outcome& b) {
    // After an error the counts of missing values need not agree: the parse of a chunk goes
    // on past an x that goes back at its start, which only the chunks' edge shows.
    bool counts = a.fault != -1 || (a.missing_x == b.missing_x && a.missing_y == b.missing_y);
    return a.values == b.values && counts && a.error_line == b.error_line &&
           a.error_column == b.error_column && a.fault == b.fault && a.text == b.text;
}

void check(bool holds) {
    if (!holds) std::abort();
}

struct reader_state {
    reader_state(const cli::column_choice& x, const cli::column_choice& y,
                 const cli::reader_settings& settings)
        : finder(x, y, {}, settings) {}
    cli::layout_finder finder;
    bool settled = false;
    std::int64_t lines = 0;
    std::optional<double> last_x; // of the points taken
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
    r.result.missing_x += parsed.missing_x;
    r.result.missing_y += parsed.missing_y;
    // An x that goes back at the chunk's start, as the pipeline checks it.
    if (!parsed.x.empty() && r.last_x && parsed.x.front() < *r.last_x) {
        r.result.error_line = r.lines + parsed.first_point_line;
        r.result.error_column = r.finder.layout().x_column + 1;
        r.result.fault = static_cast<int>(cli::point_fault::x_goes_back);
        r.result.text = cli::x_text(r.finder.layout(), *r.last_x);
        return false;
    }
    if (!parsed.x.empty()) r.last_x = parsed.x.back();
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
                  const cli::column_choice& y, const cli::reader_settings& settings) {
    fuzz::begin(data, 0);
    reader_state r(x, y, settings);
    cli::chunk_reader reader(0, read_bytes);
    cli::chunk_text text;
    for (bool last = false; !last;) {
        check(reader.next(text, last) == 0);
        if (!take(r, {text.bytes.data(), text.size}, last)) break;
    }
    return r.result;
}

// A field's value the plain way: missing, a value, or its fault.
enum class read { value, missing, fault };

read value_of(const cli::input_layout& layout, bool x, std::string_view text, double& value,
              cli::point_fault& fault) {
    if (x && layout.x_time) {
        if (number::is_missing_value(text)) return read::missing;
        fault = cli::point_fault::bad_time_stamp;
        return number::read_time_stamp_seconds(text, value) == number::time_stamp_outcome::ok
                   ? read::value
                   : read::fault;
    }
    number::strict_outcome got = layout.decimal_comma
                                     ? number::strict_double_decimal_comma(text, value)
                                     : number::strict_double(text, value);
    if (got == number::strict_outcome::out_of_range) {
        fault = cli::point_fault::out_of_range;
        return read::fault;
    }
    if (got == number::strict_outcome::ok) return value != value ? read::missing : read::value;
    fault = cli::point_fault::not_a_number;
    return number::is_missing_value(text) ? read::missing : read::fault;
}

// One data line the plain way: all the fields, then the two wanted, the left one first.
bool take_line(reader_state& r, std::string_view line, std::int64_t number) {
    line = cli::without_cr(line);
    if (cli::is_skipped_line(line)) return true;
    const cli::input_layout& layout = r.finder.layout();
    std::vector<std::string_view> fields = cli::split_fields(line, layout.sep, 0, layout.other);
    std::size_t columns[] = {std::min(layout.x_column, layout.y_column),
                             std::max(layout.x_column, layout.y_column)};
    double values[2] = {0, 0};
    read got[2] = {read::value, read::value};
    auto fail = [&](int i, cli::point_fault fault, std::string text) {
        r.result.error_line = number;
        r.result.error_column = columns[i] + 1;
        r.result.fault = static_cast<int>(fault);
        r.result.text = std::move(text);
        return false;
    };
    for (int i = 0; i < 2; ++i) {
        if (columns[i] >= fields.size()) return fail(i, cli::point_fault::too_few_fields, "");
        cli::point_fault fault{};
        got[i] =
            value_of(layout, columns[i] == layout.x_column, fields[columns[i]], values[i], fault);
        if (got[i] == read::fault) return fail(i, fault, std::string(fields[columns[i]]));
    }
    for (int i = 0; i < 2; ++i)
        if (got[i] == read::missing && layout.missing == cli::missing_rule::error)
            return fail(i, cli::point_fault::missing, std::string(fields[columns[i]]));
    int xi = layout.x_column == columns[0] ? 0 : 1;
    if (got[xi] == read::missing) {
        ++r.result.missing_x;
        return true;
    }
    if (got[1 - xi] == read::missing) {
        ++r.result.missing_y;
        values[1 - xi] = std::nan("");
    }
    if (r.last_x && values[xi] < *r.last_x) {
        r.result.error_line = number;
        r.result.error_column = layout.x_column + 1;
        r.result.fault = static_cast<int>(cli::point_fault::x_goes_back);
        r.result.text = cli::x_text(layout, *r.last_x);
        return false;
    }
    r.last_x = values[xi];
    r.result.values.push_back(std::bit_cast<std::uint64_t>(values[xi]));
    r.result.values.push_back(std::bit_cast<std::uint64_t>(values[1 - xi]));
    return true;
}

// The lines of the whole text, each from its start, with the line number of its start.
outcome by_lines(std::string_view data, const cli::column_choice& x, const cli::column_choice& y,
                 const cli::reader_settings& settings) {
    reader_state r(x, y, settings);
    std::int64_t number = 1;
    for (std::size_t at = 0;;) {
        bool last = at >= data.size();
        // The first line starts after the byte-order mark.
        std::size_t from = at == 0 && data.starts_with(cli::byte_order_mark) ? 3 : at;
        cli::text_line line = last ? cli::text_line{0, at, 1} : cli::line_from(data, from);
        last = line.next >= data.size() && !r.settled;
        if (!r.settled) {
            // The layout takes the lines from the input's start: the mark is its to take off.
            std::string_view whole = data.substr(at, line.next - at);
            cli::layout_lines first = cli::take_layout_lines(r.finder, whole, number - 1, last);
            if (first.problem) {
                r.result.error_line = first.problem->line;
                r.result.fault = 3;
                r.result.text = first.problem->message;
                break;
            }
            r.settled = first.settled;
            if (r.settled) at += first.parse_from;
        }
        if (at >= data.size()) break;
        if (r.settled) line = cli::line_from(data, at);
        if (r.settled && !take_line(r, data.substr(at, line.length), number)) break;
        number += line.lines;
        at = line.next;
    }
    return r.result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 3) return 0;
    fuzz::install_platform();
    std::size_t read_bytes = 1 + bytes[0] % 64;
    cli::column_choice x{1u + (bytes[1] & 3u), {}};
    cli::column_choice y{1u + (bytes[1] >> 2 & 3u), {}};
    if (bytes[1] & 0x10) y = {0, "b"};
    cli::reader_settings settings;
    if (bytes[1] & 0x20) settings.missing = cli::missing_rule::error;
    settings.decimal_comma = (bytes[2] & 1) != 0;
    if (bytes[2] & 2) settings.delimiter = '|';
    std::string_view data(reinterpret_cast<const char*>(bytes) + 3, size - 3);
    check(in_chunks(data, read_bytes, x, y, settings) == by_lines(data, x, y, settings));
    return 0;
}
