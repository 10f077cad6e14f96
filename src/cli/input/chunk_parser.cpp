// The data lines of a chunk, one at a time: the two fields wanted, then their values. A chunk
// without quotes and lone CRs (nearly all) takes its lines at each LF; with x and y in the
// first two columns each line is first offered to the quick reading (quick_pair.h: both
// fields found and converted in one pass, 23 ns a line against 41 for the steps below on
// bench/chunk_parse_timing), and a line it does not vouch for, or any line of another
// chunk, goes through the field scan or the line and quote scanners. (A scan of
// blank-separated lines that found the fields on the way to the line end, instead of
// finding the line end first, took 10% more instructions: the line end comes from memchr's
// vector loop. The steps of a line are inlined: as calls they took 9% more on plain files;
// 5% are left over the reader before missing values, quotes and the order of x.)
#include "cli/input/chunk_parser.h"

#include "cli/common/time_x.h"
#include "cli/input/line_ends.h"
#include "cli/input/quick_pair.h"
#include "cli/input/several_columns.h"
#include "number/decimal_comma.h"
#include "number/missing_value.h"
#include "number/shortest_double.h"
#include "number/strict_double.h"
#include "number/time_stamp_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cli {

namespace {

enum class line_kind { none, point, no_x, no_y, no_key };

struct line_outcome {
    line_kind kind = line_kind::none;
    std::optional<point_error> error;
};

// What a field holds. (A result that carried its error, string and all, cost 20% more
// instructions on plain files than this tag, the error made only when there is one.)
enum class field_read : std::uint8_t { value, missing, not_a_number, out_of_range, bad_stamp };

// The columns of a layout from left to right.
struct column_pair {
    std::size_t first, last;
};

column_pair columns_of(const input_layout& layout) {
    return {std::min(layout.x_column, layout.y_column), std::max(layout.x_column, layout.y_column)};
}

point_error error_at(point_fault fault, std::size_t column, std::string_view text) {
    return {fault, 0, column + 1, std::string(text), number::time_stamp_outcome::ok};
}

// A NaN read from the text (-nan) is missing too: no NaN enters a series as a value.
[[gnu::always_inline]] inline field_read read_value(const input_layout& layout, std::size_t column,
                                                    std::string_view text, double& value,
                                                    number::time_stamp_outcome& stamp,
                                                    std::int64_t& exact) {
    if (layout.x_time && column == layout.x_column) {
        if (number::is_missing_value(text)) return field_read::missing;
        number::epoch_time time;
        int offset = 0;
        stamp = layout.x_format ? number::read_formatted_time(text, *layout.x_format, time, offset)
                                : number::read_time_stamp(text, time);
        if (stamp != number::time_stamp_outcome::ok) return field_read::bad_stamp;
        value = x_of_stamp(layout.x_origin, time);
        exact = exact_x_of_stamp(layout.x_origin, time);
        return field_read::value;
    }
    number::strict_outcome outcome = layout.decimal_comma
                                         ? number::strict_double_decimal_comma(text, value)
                                         : number::strict_double(text, value);
    if (outcome == number::strict_outcome::ok)
        return std::isnan(value) ? field_read::missing : field_read::value;
    if (outcome == number::strict_outcome::out_of_range) return field_read::out_of_range;
    return number::is_missing_value(text) ? field_read::missing : field_read::not_a_number;
}

// The error of a field that is neither a value nor missing.
line_outcome field_error(field_read got, std::size_t column, std::string_view text,
                         number::time_stamp_outcome stamp) {
    constexpr struct {
        field_read got;
        point_fault fault;
    } faults[] = {
        {field_read::not_a_number, point_fault::not_a_number},
        {field_read::out_of_range, point_fault::out_of_range},
        {field_read::bad_stamp, point_fault::bad_time_stamp},
    };
    point_error error = error_at(point_fault::not_a_number, column, text);
    for (const auto& row : faults)
        if (row.got == got) error.fault = row.fault;
    error.stamp = stamp;
    return {line_kind::none, std::move(error)};
}

bool is_fault(field_read got) {
    return got != field_read::value && got != field_read::missing;
}

// The point from the texts of its two fields, `found` the fields the line has up to the last
// one wanted: its faults from left to right, so a bad left field is reported before a missing
// right one.
[[gnu::always_inline]] inline line_outcome convert(const input_layout& layout, std::size_t found,
                                                   std::string_view first_text,
                                                   std::string_view last_text, double& x,
                                                   std::int64_t& exact, double& y) {
    const column_pair columns = columns_of(layout);
    auto absent = [](std::size_t column) {
        return line_outcome{line_kind::none, error_at(point_fault::too_few_fields, column, {})};
    };
    if (found <= columns.first) return absent(columns.first);
    double first_value = 0, last_value = 0;
    number::time_stamp_outcome stamp = number::time_stamp_outcome::ok;
    field_read got = read_value(layout, columns.first, first_text, first_value, stamp, exact);
    if (is_fault(got)) return field_error(got, columns.first, first_text, stamp);
    if (found <= columns.last) return absent(columns.last);
    field_read got_last = read_value(layout, columns.last, last_text, last_value, stamp, exact);
    if (is_fault(got_last)) return field_error(got_last, columns.last, last_text, stamp);
    struct {
        bool missing;
    } first{got == field_read::missing}, last{got_last == field_read::missing};
    if (layout.missing == missing_rule::error && (first.missing || last.missing)) {
        bool left = first.missing;
        return {line_kind::none, error_at(point_fault::missing, left ? columns.first : columns.last,
                                          left ? first_text : last_text)};
    }
    const bool x_first = layout.x_column == columns.first;
    if (x_first ? first.missing : last.missing) return {line_kind::no_x, {}};
    x = x_first ? first_value : last_value;
    bool y_missing = x_first ? last.missing : first.missing;
    y = y_missing ? std::nan("") : x_first ? last_value : first_value;
    return {y_missing ? line_kind::no_y : line_kind::point, {}};
}

// In blank-separated data a blank ends a field: a date alone followed by a time of day (hh:)
// is a stamp cut in two, whose date must not be read as midnight. `x` lies in the line.
bool date_then_time(const input_layout& layout, std::string_view x, std::string_view line) {
    if (!layout.x_time || layout.x_format || layout.sep != separator::blanks || x.size() != 10)
        return false;
    const char* at = x.data() + x.size();
    const char* end = line.data() + line.size();
    while (at != end && is_blank(*at))
        ++at;
    return end - at >= 3 && at[0] >= '0' && at[0] <= '9' && at[1] >= '0' && at[1] <= '9' &&
           at[2] == ':';
}

line_outcome cut_stamp(const input_layout& layout, std::string_view x, std::string_view line) {
    const char* end = line.data() + line.size();
    const char* stop = x.data() + x.size();
    while (stop != end && is_blank(*stop))
        ++stop;
    while (stop != end && !is_blank(*stop))
        ++stop;
    return {line_kind::none,
            error_at(point_fault::date_then_time, layout.x_column,
                     std::string_view(x.data(), static_cast<std::size_t>(stop - x.data())))};
}

// One line without its line end: the quick scan, or with `quotes` the quoted fields' scan.
[[gnu::always_inline]] inline line_outcome parse_line(std::string_view line,
                                                      const input_layout& layout, bool quotes,
                                                      double& x, std::int64_t& exact, double& y) {
    line = without_cr(line);
    if (is_skipped_line(line)) return {};
    const column_pair columns = columns_of(layout);
    std::string_view first_text, last_text, field;
    std::size_t at = 0, column = 0;
    for (; column <= columns.last &&
           (quotes ? next_quoted_field(line, layout.sep, layout.other, at, field)
                   : next_field(line, layout.sep, at, field));
         ++column) {
        if (column == columns.first) first_text = field;
        if (column == columns.last) last_text = field;
    }
    std::string_view x_text = layout.x_column == columns.first ? first_text : last_text;
    if (date_then_time(layout, x_text, line)) return cut_stamp(layout, x_text, line);
    return convert(layout, column, first_text, last_text, x, exact, y);
}

// The line's outcome into `out`; false when it ends the parse.
[[gnu::always_inline]] inline bool take(line_outcome& line, double x, std::int64_t exact, double y,
                                        const input_layout& layout, parsed_chunk& out) {
    if (line.error) {
        out.error = std::move(line.error);
        out.error->line = out.lines;
        return false;
    }
    if (line.kind == line_kind::no_x) ++out.missing_x;
    if (line.kind == line_kind::no_y) ++out.missing_y;
    if (line.kind == line_kind::point || line.kind == line_kind::no_y) {
        // Beyond 2^53 ns a step back can round to the same double: the exact counts decide.
        if (!out.x.empty() && (x < out.x.back() || (layout.x_time && exact < out.x_exact.back()))) {
            out.error = point_error{point_fault::x_goes_back, out.lines, 0, {}, {}, out.x.back()};
            return false;
        }
        if (out.x.empty()) out.first_point_line = out.lines;
        out.x.push_back(x);
        if (layout.x_time) out.x_exact.push_back(exact);
        out.y.push_back(y);
    }
    return true;
}

// A line of several y columns (or of one with -g): every wanted field found in one pass, then
// converted from left to right, so a bad left field is reported before a missing right one. A
// row whose x is missing is left out, and with -g one whose key is empty; a missing y is NaN,
// left out of its column's series alone.
line_outcome parse_several_line(std::string_view line, const input_layout& layout, bool quotes,
                                several_columns& columns, double& x, std::int64_t& exact,
                                std::vector<double>& ys, std::string_view& key) {
    line = without_cr(line);
    if (is_skipped_line(line)) return {};
    std::string_view field;
    std::size_t at = 0, column = 0, found = 0;
    const std::size_t last = columns.sorted.back();
    for (; column <= last && (quotes ? next_quoted_field(line, layout.sep, layout.other, at, field)
                                     : next_field(line, layout.sep, at, field));
         ++column)
        if (found < columns.sorted.size() && columns.sorted[found] == column)
            columns.texts[found++] = field;
    if (found > columns.x_at && date_then_time(layout, columns.texts[columns.x_at], line))
        return cut_stamp(layout, columns.texts[columns.x_at], line);
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t first_missing = none;
    bool x_missing = false, y_missing = false;
    for (std::size_t k = 0; k < columns.sorted.size(); ++k) {
        const std::size_t wanted = columns.sorted[k];
        if (k >= found) return {line_kind::none, error_at(point_fault::too_few_fields, wanted, {})};
        if (columns.keyed && k == columns.key_at) {
            if (columns.texts[k].empty() && first_missing == none) first_missing = k;
            continue;
        }
        number::time_stamp_outcome stamp = number::time_stamp_outcome::ok;
        field_read got =
            read_value(layout, wanted, columns.texts[k], columns.values[k], stamp, exact);
        if (is_fault(got)) return field_error(got, wanted, columns.texts[k], stamp);
        columns.missing[k] = got == field_read::missing;
        if (!columns.missing[k]) continue;
        if (first_missing == none) first_missing = k;
        if (k == columns.x_at) x_missing = true;
        if (k != columns.x_at) y_missing = true;
    }
    if (first_missing != none && layout.missing == missing_rule::error)
        return {line_kind::none, error_at(point_fault::missing, columns.sorted[first_missing],
                                          columns.texts[first_missing])};
    if (x_missing) return {line_kind::no_x, {}};
    if (columns.keyed) {
        key = columns.texts[columns.key_at];
        if (key.empty()) return {line_kind::no_key, {}};
    }
    x = columns.values[columns.x_at];
    for (std::size_t k = 0; k < columns.y_at.size(); ++k) {
        const std::size_t place = columns.y_at[k];
        ys[k] = columns.missing[place] ? std::nan("") : columns.values[place];
    }
    return {y_missing ? line_kind::no_y : line_kind::point, {}};
}

// The key's text as read: a quoted field without its quotes, its doubled quotes made one.
void append_key(std::string_view line, std::string_view key, bool quotes, std::string& out) {
    const bool quoted = quotes && key.data() > line.data() && key.data()[-1] == '"' &&
                        key.data() + key.size() < line.data() + line.size() &&
                        key.data()[key.size()] == '"';
    if (quoted)
        out += unquoted_text(key);
    else
        out += key;
}

// The chunk's lines, each handed to `take_line(line, quotes)` until it returns false: at each
// LF when the chunk has no quotes and no lone CR, else through the line and quote scanners.
// In the first case `take_quick(at, end)` is offered each line first: the position past
// the line when it took it, else null and the line goes to `take_line`.
struct no_quick_lines {
    const char* operator()(const char*, const char*) const { return nullptr; }
};

template <class take_one, class take_fast = no_quick_lines>
[[gnu::always_inline]] inline void each_line(std::string_view text, const input_layout& layout,
                                             parsed_chunk& out, take_one&& take_line,
                                             take_fast&& take_quick = {}) {
    if (layout.sep != separator::other && plain_lines(text)) {
        const char* at = text.data();
        const char* end = at + text.size();
        while (at != end) {
            ++out.lines;
            if (const char* next = take_quick(at, end)) {
                at = next;
                continue;
            }
            const void* line_end = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            const char* stop = line_end ? static_cast<const char*>(line_end) : end;
            if (!take_line(std::string_view(at, static_cast<std::size_t>(stop - at)), false))
                return;
            at = stop;
            if (at != end) ++at; // past the LF
        }
        return;
    }
    for (std::size_t at = 0; at < text.size();) {
        text_line found = line_from(text, at, layout.other);
        ++out.lines;
        // Only the last chunk can end inside quotes: they are never closed.
        if (found.open_quote) {
            out.error = point_error{point_fault::open_quote, out.lines, 0, {}, {}, 0};
            return;
        }
        if (!take_line(text.substr(at, found.length), true)) return;
        out.lines += found.lines - 1; // the line ends inside its quotes
        at = found.next;
    }
}

// True when the quick reading (quick_pair.h) may take a layout's lines: x and y the first two
// columns, plain numbers (no time stamps, no decimal comma).
bool quick_layout(const input_layout& layout) {
    const column_pair columns = columns_of(layout);
    return columns.first == 0 && columns.last == 1 && !layout.x_time && !layout.decimal_comma;
}

void parse_one_y(std::string_view text, const input_layout& layout, parsed_chunk& out) {
    const bool quick = quick_layout(layout);
    const bool x_first = layout.x_column == 0;
    // A line of the quick reading is a point; one whose x goes back is left to take().
    auto take_quick = [&](const char* at, const char* end) -> const char* {
        double first = 0, second = 0;
        const char* next = quick ? quick_pair(at, end, layout.sep, first, second) : nullptr;
        if (next == nullptr) return nullptr;
        const double x = x_first ? first : second;
        if (!out.x.empty() && x < out.x.back()) return nullptr;
        if (out.x.empty()) out.first_point_line = out.lines;
        out.x.push_back(x);
        out.y.push_back(x_first ? second : first);
        return next;
    };
    each_line(
        text, layout, out,
        [&](std::string_view line, bool quotes) {
            double x = 0, y = 0;
            std::int64_t exact = 0;
            line_outcome outcome = parse_line(line, layout, quotes, x, exact, y);
            return take(outcome, x, exact, y, layout, out);
        },
        take_quick);
}

void parse_several_y(std::string_view text, const input_layout& layout, parsed_chunk& out) {
    several_columns columns(layout);
    std::vector<double> ys(columns.y_at.size());
    each_line(text, layout, out, [&](std::string_view line, bool quotes) {
        double x = 0;
        std::int64_t exact = 0;
        std::string_view key;
        line_outcome outcome = parse_several_line(line, layout, quotes, columns, x, exact, ys, key);
        if (outcome.kind == line_kind::no_key) {
            ++out.missing_key;
            return true;
        }
        if (columns.keyed && !outcome.error &&
            (outcome.kind == line_kind::point || outcome.kind == line_kind::no_y)) {
            // x order is the caller's to check, key by key.
            out.x.push_back(x);
            if (layout.x_time) out.x_exact.push_back(exact);
            out.y.push_back(ys[0]);
            if (out.point_lines.empty()) out.first_point_line = out.lines;
            out.point_lines.push_back(out.lines);
            append_key(line, key, quotes, out.key_bytes);
            out.key_ends.push_back(out.key_bytes.size());
        } else {
            const std::size_t before = out.x.size();
            if (!take(outcome, x, exact, ys[0], layout, out)) return false;
            if (out.x.size() == before) return true;
            if (outcome.kind == line_kind::no_y) --out.missing_y; // counted value by value
        }
        for (std::size_t k = 1; k < ys.size(); ++k)
            out.more_y[k - 1].push_back(ys[k]);
        for (double y : ys)
            out.missing_y += std::isnan(y) ? 1 : 0;
        return true;
    });
}

} // namespace

std::string x_text(const input_layout& layout, double x, const std::int64_t* exact) {
    char text[number::max_time_stamp_length];
    std::size_t size = 0;
    const auto stamp = [&] {
        return number::after_nanoseconds(layout.x_origin, offset_of_x(x, exact));
    };
    if (layout.x_format)
        size = number::write_formatted_time(stamp(), *layout.x_format, layout.x_offset, text);
    else if (layout.x_time)
        size = number::write_time_stamp(stamp(), text);
    if (size == 0) size = static_cast<std::size_t>(number::write_shortest_double(text, x) - text);
    return {text, size};
}

void parse_chunk(std::string_view text, const input_layout& layout, parsed_chunk& out) {
    out.x.clear();
    out.x_exact.clear();
    out.y.clear();
    out.lines = 0;
    out.missing_x = 0;
    out.missing_y = 0;
    out.first_point_line = 0;
    out.error.reset();
    out.more_y.resize(layout.more_y_columns.size());
    for (std::vector<double>& column : out.more_y)
        column.clear();
    out.key_bytes.clear();
    out.key_ends.clear();
    out.point_lines.clear();
    out.missing_key = 0;
    if (layout.more_y_columns.empty() && !layout.group_column)
        parse_one_y(text, layout, out);
    else
        parse_several_y(text, layout, out);
    if (out.error && out.error->fault == point_fault::x_goes_back) {
        out.error->column = layout.x_column + 1;
        // The x before the error's is the last point's.
        const bool exact = layout.x_time && !out.x_exact.empty();
        out.error->text =
            x_text(layout, out.error->previous, exact ? &out.x_exact.back() : nullptr);
    }
}

} // namespace cli
