// Fuzz target for the command line's reader: any bytes, read in chunks of a chosen size (the
// reads of the platform cut anywhere, inside quotes and between a CR and its LF too) and in
// one read, give the same points, bit for bit, every y column's among them, the same missing
// values left out and the same first error as the same bytes taken one line at a time from the
// whole text, each line split into all its fields and each wanted field converted here (not
// through the chunk parser's scan). With a key column (-g), the same keys (unquoted), lines
// and lines left out for an empty key too, x going back only within a key. An error's line and
// field lie within the input, and the text it quotes is one of the input's.
//
// The first byte chooses the size of a read (1 to 64 bytes); the second the columns of x and
// y (1 to 4 each), whether y is chosen by the name "b" and x by "time", and --missing error;
// the third --decimal-comma, a --delimiter of '|', and -g: a key column (1 to 4, or the name
// "k"), a choice that the command line refuses (x's or a y's own) left out, and its two high
// bits a --time-format (none, "%d/%m/%Y %H:%M", "%Y%m%d" or "%s.%f"); the fourth, n
// (0 to 31): when not 0, the next n bytes are the text of -y ("2,3", "2-4", "b,\"c, d\""),
// read as the command line reads it (a text that is one name of the header naming that one
// column). The rest is the data (a byte-order mark, quotes inside fields and left open, CRs,
// time stamps ISO and formatted, missing words and quoted keys among what the seeds hold).
#include "cli/column_list.h"
#include "cli/common/time_x.h"
#include "cli/input/chunk_parser.h"
#include "cli/input/chunk_reader.h"
#include "cli/input/input_messages.h"
#include "cli/input/layout_lines.h"
#include "cli/input/line_ends.h"
#include "fuzz_support.h"
#include "number/decimal_comma.h"
#include "number/missing_value.h"
#include "number/strict_double.h"
#include "number/time_format.h"
#include "number/time_stamp_reader.h"

#include <algorithm>
#include <cmath>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int layout_fault = -2; // `fault` of a layout problem (a point_fault is 0 or more)

struct outcome {
    std::vector<std::uint64_t> values; // x and every y of each point, as bits
    std::vector<std::string> keys;     // with -g: each point's key
    std::vector<std::int64_t> lines;   // with -g: each point's line, from 1
    std::int64_t missing_x = 0, missing_y = 0, missing_key = 0;
    std::int64_t error_line = 0; // 0 when the input has no bad line
    std::size_t error_column = 0;
    int fault = -1; // the point_fault, layout_fault, or -1 for none
    std::string text;
};

bool operator==(const outcome& a, const outcome& b) {
    // After an error the counts of missing values need not agree: the parse of a chunk goes
    // on past an x that goes back at its start, which only the chunks' edge shows.
    bool counts = a.fault != -1 || (a.missing_x == b.missing_x && a.missing_y == b.missing_y &&
                                    a.missing_key == b.missing_key);
    return a.values == b.values && a.keys == b.keys && a.lines == b.lines && counts &&
           a.error_line == b.error_line && a.error_column == b.error_column && a.fault == b.fault &&
           a.text == b.text;
}

void check(bool holds) {
    if (!holds) std::abort();
}

// The options of a run as the command line hands them to the layout finder.
struct choice {
    cli::column_choice x, y;
    std::vector<cli::column_choice> more_y;
    cli::reader_settings settings;
    std::optional<cli::column_choice> group;
    std::string y_text;
};

struct reader_state {
    explicit reader_state(const choice& chosen)
        : finder(chosen.x, chosen.y, chosen.more_y, chosen.settings, chosen.group, chosen.y_text) {}
    cli::layout_finder finder;
    bool settled = false;
    std::int64_t lines = 0;
    std::optional<double> last_x;                     // of the points taken
    std::optional<std::int64_t> last_exact;           // its exact count, with time stamps
    std::map<std::string, double, std::less<>> key_x; // with -g: each key's last x
    outcome result;
};

void push_value(outcome& result, double value) {
    result.values.push_back(std::bit_cast<std::uint64_t>(value));
}

void fail_back(reader_state& r, std::int64_t line, double before,
               const std::int64_t* exact = nullptr) {
    r.result.error_line = line;
    r.result.error_column = r.finder.layout().x_column + 1;
    r.result.fault = static_cast<int>(cli::point_fault::x_goes_back);
    r.result.text = cli::x_text(r.finder.layout(), before, exact);
}

// x below the last point's: by the doubles, or by the exact counts where both have them (time
// stamps: beyond 2^53 ns a step back can round to the same double), as the parser and the
// pipeline judge it.
bool goes_back(const reader_state& r, double x, const std::int64_t* exact) {
    if (!r.last_x) return false;
    return x < *r.last_x || (exact && r.last_exact && *exact < *r.last_exact);
}

// x of `key` as the caller checks it, key by key; false (the error made) when it goes back.
bool key_x_rises(reader_state& r, const std::string& key, double x, std::int64_t line) {
    auto [at, added] = r.key_x.try_emplace(key, x);
    if (!added && x < at->second) {
        fail_back(r, line, at->second);
        return false;
    }
    at->second = x;
    return true;
}

// The parser's keys hold together: one end and one line for each point, the ends rising to
// the bytes' end, the lines rising within the chunk's lines.
void check_keys(const cli::parsed_chunk& parsed, bool keyed) {
    if (!keyed) {
        check(parsed.key_bytes.empty() && parsed.key_ends.empty() && parsed.point_lines.empty() &&
              parsed.missing_key == 0);
        return;
    }
    check(parsed.key_ends.size() == parsed.x.size() &&
          parsed.point_lines.size() == parsed.x.size());
    check(std::is_sorted(parsed.key_ends.begin(), parsed.key_ends.end()));
    check(parsed.key_ends.empty() ? parsed.key_bytes.empty()
                                  : parsed.key_ends.back() == parsed.key_bytes.size());
    for (std::size_t i = 0; i < parsed.point_lines.size(); ++i)
        check(parsed.point_lines[i] >= 1 && parsed.point_lines[i] <= parsed.lines &&
              (i == 0 || parsed.point_lines[i] > parsed.point_lines[i - 1]));
    check(parsed.x.empty() || parsed.first_point_line == parsed.point_lines.front());
    if (parsed.error && !parsed.x.empty()) check(parsed.point_lines.back() < parsed.error->line);
}

// One piece of input (whole lines) through the layout and the parser, as the pipeline takes
// a chunk; false once it ends.
bool take(reader_state& r, std::string_view piece, bool last, cli::parsed_chunk& parsed) {
    std::size_t from = 0;
    if (!r.settled) {
        cli::layout_lines first = cli::take_layout_lines(r.finder, piece, r.lines, last);
        if (first.problem) {
            r.result.error_line = first.problem->line;
            r.result.fault = layout_fault;
            r.result.text = first.problem->message;
            return false;
        }
        r.settled = first.settled;
        r.lines += first.lines;
        from = first.parse_from;
    } else {
        cli::look_for_first_x(r.finder, piece); // as the pipeline reads a chunk
    }
    cli::parse_chunk(piece.substr(from), r.finder.layout(), parsed);
    check(parsed.y.size() == parsed.x.size() &&
          parsed.more_y.size() == r.finder.layout().more_y_columns.size());
    for (const std::vector<double>& column : parsed.more_y)
        check(column.size() == parsed.x.size());
    const bool keyed = r.finder.layout().group_column.has_value();
    check_keys(parsed, keyed);
    r.result.missing_x += parsed.missing_x;
    r.result.missing_y += parsed.missing_y;
    r.result.missing_key += parsed.missing_key;
    // An x that goes back at the chunk's start, as the pipeline checks it.
    const bool exact = !parsed.x_exact.empty();
    if (!keyed && !parsed.x.empty() &&
        goes_back(r, parsed.x.front(), exact ? &parsed.x_exact.front() : nullptr)) {
        fail_back(r, r.lines + parsed.first_point_line, *r.last_x,
                  r.last_exact ? &*r.last_exact : nullptr);
        return false;
    }
    if (!parsed.x.empty()) r.last_x = parsed.x.back();
    if (exact) r.last_exact = parsed.x_exact.back();
    for (std::size_t i = 0; i < parsed.x.size(); ++i) {
        if (keyed) {
            const std::size_t from = i == 0 ? 0 : parsed.key_ends[i - 1];
            std::string key = parsed.key_bytes.substr(from, parsed.key_ends[i] - from);
            const std::int64_t line = r.lines + parsed.point_lines[i];
            if (!key_x_rises(r, key, parsed.x[i], line)) return false;
            r.result.keys.push_back(std::move(key));
            r.result.lines.push_back(line);
        }
        push_value(r.result, parsed.x[i]);
        push_value(r.result, parsed.y[i]);
        for (const std::vector<double>& column : parsed.more_y)
            push_value(r.result, column[i]);
    }
    if (parsed.error) {
        // The error's line is within the chunk's lines, the last of them.
        check(parsed.error->line >= 1 && parsed.error->line == parsed.lines);
        r.result.error_line = r.lines + parsed.error->line;
        r.result.error_column = parsed.error->column;
        r.result.fault = static_cast<int>(parsed.error->fault);
        r.result.text = parsed.error->text;
        // Its message is made whatever the field holds.
        check(!cli::point_failure("in", r.result.error_line, *parsed.error).message.empty());
        return false;
    }
    r.lines += parsed.lines;
    return true;
}

outcome in_chunks(std::string_view data, std::size_t read_bytes, const choice& chosen) {
    fuzz::begin(data, 0);
    reader_state r(chosen);
    cli::chunk_reader reader(0, read_bytes);
    reader.set_delimiter(chosen.settings.delimiter.value_or(0));
    cli::chunk_text text;
    cli::parsed_chunk parsed; // used again, as the pipeline's slots are
    for (bool last = false; !last;) {
        check(reader.next(text, last) == 0);
        if (!take(r, {text.bytes.data(), text.size}, last, parsed)) break;
    }
    return r.result;
}

// A field's value the plain way: missing, a value, or its fault.
enum class read { value, missing, fault };

read value_of(const cli::input_layout& layout, bool x, std::string_view text, double& value,
              cli::point_fault& fault, std::optional<std::int64_t>* exact = nullptr) {
    if (x && layout.x_time) {
        if (number::is_missing_value(text)) return read::missing;
        fault = cli::point_fault::bad_time_stamp;
        number::epoch_time time;
        int offset = 0;
        number::time_stamp_outcome got =
            layout.x_format ? number::read_formatted_time(text, *layout.x_format, time, offset)
                            : number::read_time_stamp(text, time);
        if (got != number::time_stamp_outcome::ok) return read::fault;
        value = cli::x_of_stamp(layout.x_origin, time);
        if (exact) *exact = cli::exact_x_of_stamp(layout.x_origin, time);
        return read::value;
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

// The columns a line's point takes: x, then y and the later y columns, each 0-based.
std::vector<std::size_t> wanted_columns(const cli::input_layout& layout) {
    std::vector<std::size_t> wanted = {layout.x_column, layout.y_column};
    wanted.insert(wanted.end(), layout.more_y_columns.begin(), layout.more_y_columns.end());
    return wanted;
}

// A key field's text: what a field of one quoted text holds between its quotes (the split
// gave that), its doubled quotes made one; any other field as written.
std::string key_text(std::string_view line, std::string_view field) {
    const std::size_t at = static_cast<std::size_t>(field.data() - line.data());
    const bool quoted = at > 0 && line[at - 1] == '"' && at + field.size() < line.size() &&
                        line[at + field.size()] == '"';
    return quoted ? cli::unquoted_text(field) : std::string(field);
}

// One data line the plain way: all the fields, then each wanted column from left to right,
// so that the leftmost bad field is the one reported.
bool take_line(reader_state& r, std::string_view line, std::int64_t number) {
    line = cli::without_cr(line);
    if (cli::is_skipped_line(line)) return true;
    const cli::input_layout& layout = r.finder.layout();
    std::vector<std::string_view> fields = cli::split_fields(line, layout.sep, 0, layout.other);
    const std::vector<std::size_t> wanted = wanted_columns(layout);
    std::vector<std::size_t> order = wanted;
    if (layout.group_column) order.push_back(*layout.group_column);
    std::sort(order.begin(), order.end());
    auto fail = [&](std::size_t column, cli::point_fault fault, std::string_view text) {
        r.result.error_line = number;
        r.result.error_column = column + 1;
        r.result.fault = static_cast<int>(fault);
        r.result.text = std::string(text);
        return false;
    };
    // Blank-separated ISO stamps: a date alone, then a field that starts as a time of day.
    if (layout.x_time && !layout.x_format && layout.sep == cli::separator::blanks &&
        fields.size() > layout.x_column && fields[layout.x_column].size() == 10) {
        const std::size_t x = layout.x_column;
        const bool next_time = x + 1 < fields.size() && fields[x + 1].size() >= 3 &&
                               fields[x + 1][0] >= '0' && fields[x + 1][0] <= '9' &&
                               fields[x + 1][1] >= '0' && fields[x + 1][1] <= '9' &&
                               fields[x + 1][2] == ':';
        if (next_time) {
            const char* start = fields[x].data();
            const char* stop = fields[x + 1].data() + fields[x + 1].size();
            return fail(x, cli::point_fault::date_then_time,
                        std::string_view(start, static_cast<std::size_t>(stop - start)));
        }
    }
    for (std::size_t column : order) {
        if (column >= fields.size()) return fail(column, cli::point_fault::too_few_fields, "");
        if (column == layout.group_column) continue; // a key is text, never a value
        double value = 0;
        cli::point_fault fault{};
        if (value_of(layout, column == layout.x_column, fields[column], value, fault) ==
            read::fault)
            return fail(column, fault, fields[column]);
    }
    std::vector<double> values(wanted.size());
    std::vector<bool> missing(wanted.size());
    std::optional<std::int64_t> exact; // x's exact count, with time stamps
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        cli::point_fault fault{};
        missing[k] = value_of(layout, wanted[k] == layout.x_column, fields[wanted[k]], values[k],
                              fault, k == 0 ? &exact : nullptr) == read::missing;
    }
    // The leftmost missing field, an empty key among them.
    std::optional<std::size_t> left;
    if (layout.group_column && fields[*layout.group_column].empty()) left = layout.group_column;
    for (std::size_t k = 0; k < wanted.size(); ++k)
        if (missing[k] && (!left || wanted[k] < *left)) left = wanted[k];
    if (left && layout.missing == cli::missing_rule::error)
        return fail(*left, cli::point_fault::missing, fields[*left]);
    if (missing[0]) {
        ++r.result.missing_x;
        return true;
    }
    if (layout.group_column && fields[*layout.group_column].empty()) {
        ++r.result.missing_key;
        return true;
    }
    // A missing y is a NaN, left out of its column's series alone.
    for (std::size_t k = 1; k < wanted.size(); ++k)
        if (missing[k]) {
            ++r.result.missing_y;
            values[k] = std::nan("");
        }
    if (layout.group_column) {
        std::string key = key_text(line, fields[*layout.group_column]);
        if (!key_x_rises(r, key, values[0], number)) return false;
        r.result.keys.push_back(std::move(key));
        r.result.lines.push_back(number);
    } else if (goes_back(r, values[0], exact ? &*exact : nullptr)) {
        fail_back(r, number, *r.last_x, r.last_exact ? &*r.last_exact : nullptr);
        return false;
    }
    r.last_x = values[0];
    r.last_exact = exact;
    for (double value : values)
        push_value(r.result, value);
    return true;
}

// The lines of the whole text, each from its start, with the line number of its start.
outcome by_lines(std::string_view data, const choice& chosen) {
    reader_state r(chosen);
    std::int64_t number = 1;
    for (std::size_t at = 0;;) {
        bool last = at >= data.size();
        // The first line starts after the byte-order mark.
        std::size_t from = at == 0 && data.starts_with(cli::byte_order_mark) ? 3 : at;
        const char other = chosen.settings.delimiter.value_or(0);
        cli::text_line line = last ? cli::text_line{0, at, 1} : cli::line_from(data, from, other);
        last = line.next >= data.size() && !r.settled;
        if (!r.settled) {
            // The layout takes the lines from the input's start: the mark is its to take off.
            std::string_view whole = data.substr(at, line.next - at);
            cli::layout_lines first = cli::take_layout_lines(r.finder, whole, number - 1, last);
            if (first.problem) {
                r.result.error_line = first.problem->line;
                r.result.fault = layout_fault;
                r.result.text = first.problem->message;
                break;
            }
            r.settled = first.settled;
            if (r.settled) at += first.parse_from;
        }
        if (at >= data.size()) break;
        if (r.settled) line = cli::line_from(data, at, other);
        if (r.settled && line.open_quote) {
            r.result.error_line = number;
            r.result.fault = static_cast<int>(cli::point_fault::open_quote);
            break;
        }
        if (r.settled && !r.finder.layout().x_decided)
            r.finder.decide_x(data.substr(at, line.length));
        if (r.settled && !take_line(r, data.substr(at, line.length), number)) break;
        number += line.lines;
        at = line.next;
    }
    return r.result;
}

// An error's place lies within the input: its line at most the lines of the text, its field
// one of those asked for, and the text it quotes (a field's) one the input holds.
void check_within(const outcome& got, std::string_view data, const choice& chosen,
                  const cli::input_layout& layout) {
    if (got.fault == -1) return;
    std::int64_t most_lines =
        1 + std::count(data.begin(), data.end(), '\n') + std::count(data.begin(), data.end(), '\r');
    check(got.error_line >= 1 && got.error_line <= most_lines);
    if (got.fault == layout_fault || got.fault == static_cast<int>(cli::point_fault::open_quote))
        return;
    std::vector<std::size_t> wanted = wanted_columns(layout);
    if (layout.group_column) wanted.push_back(*layout.group_column);
    check(std::find(wanted.begin(), wanted.end(), got.error_column - 1) != wanted.end());
    if (got.fault != static_cast<int>(cli::point_fault::x_goes_back))
        check(data.find(got.text) != std::string_view::npos);
    // A -y of one header name (commas and all) is one column.
    check(chosen.more_y.size() == layout.more_y_columns.size() ||
          (layout.more_y_columns.empty() && layout.y_names.size() == 1 &&
           layout.y_names.front() == chosen.y_text));
}

// The -y text of `text` into `chosen`, as the command line reads it; false when refused.
bool y_columns(std::string_view text, choice& chosen) {
    std::vector<cli::column_choice> columns;
    if (!cli::column_list(text, columns).empty()) return false;
    check(!columns.empty() && columns.size() <= cli::max_y_columns);
    // A wide range costs the plain reader a pass per line over thousands of columns.
    if (columns.size() > 64) return false;
    chosen.y = columns.front();
    chosen.more_y.assign(columns.begin() + 1, columns.end());
    chosen.y_text = text;
    return true;
}

// The key column of the third byte's bits, when they ask for one; false when the command
// line refuses it (the column of x or of a y, chosen as it is).
bool key_column(std::uint8_t bits, choice& chosen) {
    if ((bits & 4) == 0) return true;
    cli::column_choice group{1u + (bits >> 3 & 3u), {}};
    if (bits & 0x20) group = {0, "k"};
    auto same = [&](const cli::column_choice& other) {
        return other.number == group.number && other.name == group.name;
    };
    if (same(chosen.x) || same(chosen.y) ||
        std::any_of(chosen.more_y.begin(), chosen.more_y.end(), same))
        return false;
    chosen.group = group;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4) return 0;
    fuzz::install_platform();
    std::size_t read_bytes = 1 + bytes[0] % 64;
    choice chosen;
    chosen.x = {1u + (bytes[1] & 3u), {}};
    chosen.y = {1u + (bytes[1] >> 2 & 3u), {}};
    if (bytes[1] & 0x10) chosen.y = {0, "b"};
    if (bytes[1] & 0x40) chosen.x = {0, "time"};
    if (bytes[1] & 0x20) chosen.settings.missing = cli::missing_rule::error;
    chosen.settings.decimal_comma = (bytes[2] & 1) != 0;
    if (bytes[2] & 2) chosen.settings.delimiter = '|';
    static const char* const formats[] = {nullptr, "%d/%m/%Y %H:%M", "%Y%m%d", "%s.%f"};
    if (const char* format = formats[bytes[2] >> 6]) {
        number::time_format read;
        check(number::read_time_format(format, read).empty());
        chosen.settings.time_format = std::make_shared<const number::time_format>(read);
    }
    std::size_t list = bytes[3] % 32u, skip = 4 + list;
    if (size < skip) return 0;
    std::string_view rest(reinterpret_cast<const char*>(bytes), size);
    if (list != 0 && !y_columns(rest.substr(4, list), chosen)) return 0;
    if (!key_column(bytes[2], chosen)) return 0;
    std::string_view data = rest.substr(skip);
    outcome plain = by_lines(data, chosen);
    check(in_chunks(data, read_bytes, chosen) == plain);
    check(in_chunks(data, data.size() + 1, chosen) == plain);
    reader_state settled(chosen);
    cli::take_layout_lines(settled.finder, data, 0, true);
    check_within(plain, data, chosen, settled.finder.layout());
    return 0;
}
