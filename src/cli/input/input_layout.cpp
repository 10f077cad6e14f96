// Settling the layout: the first line that holds anything is a header when none of the
// fields of the columns chosen by number holds a number or a time stamp there (a column
// chosen by name always needs one); the first data line decides the separator (unless
// --delimiter does), the first x that is not missing whether x holds time stamps, and the
// header is split with the separator.
#include "cli/input/input_layout.h"

#include "number/decimal_comma.h"
#include "number/missing_value.h"
#include "number/strict_double.h"
#include "number/time_stamp_reader.h"

#include <algorithm>
#include <vector>

namespace cli {

namespace {

// True when a field holds a value: a number (beyond the range too: the line is data, and
// its error is 64) or the shape of a time stamp (a bad one is an error of a data line).
bool holds_value(std::string_view field, bool decimal_comma,
                 const number::time_format* format = nullptr) {
    if (number::is_missing_value(field)) return false;
    number::epoch_time time;
    int offset = 0;
    if (format != nullptr &&
        number::read_formatted_time(field, *format, time, offset) == number::time_stamp_outcome::ok)
        return true;
    double value = 0;
    number::strict_outcome outcome = decimal_comma
                                         ? number::strict_double_decimal_comma(field, value)
                                         : number::strict_double(field, value);
    return outcome != number::strict_outcome::not_a_number || number::looks_like_time_stamp(field);
}

bool same_but_case(std::string_view a, std::string_view b) {
    auto lower = [](char ch) {
        return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char p, char q) { return lower(p) == lower(q); });
}

// The names shown after a name that is not found: the first ones, so that a header of
// thousands of columns still makes one line.
constexpr std::size_t names_shown = 20;

// No column of that name: the header's names, and the one that differs only in case.
std::string unknown_column(const std::string& name, const std::vector<std::string_view>& names) {
    std::string message = "no column '" + name + "' in the header";
    auto close = std::find_if(names.begin(), names.end(),
                              [&](std::string_view other) { return same_but_case(name, other); });
    if (close != names.end()) message += " (did you mean '" + std::string(*close) + "'?)";
    message += names.empty() ? "; it names none" : "; its columns are ";
    for (std::size_t i = 0; i < names.size() && i < names_shown; ++i)
        message += (i == 0 ? "'" : ", '") + std::string(names[i]) + "'";
    if (names.size() > names_shown) message += ", ...";
    return message;
}

// A y column's label: its name in the header, or col<N> where the header is shorter.
std::string label_in(const std::vector<std::string>& names, std::size_t column) {
    return column < names.size() ? names[column] : "col" + std::to_string(column + 1);
}

} // namespace

layout_finder::layout_finder(column_choice x, column_choice y, std::vector<column_choice> more_y,
                             const reader_settings& settings, std::optional<column_choice> group,
                             std::string y_text)
    : x_(std::move(x)), y_(std::move(y)), y_text_(std::move(y_text)), more_y_(std::move(more_y)),
      group_(std::move(group)) {
    layout_.decimal_comma = settings.decimal_comma;
    layout_.missing = settings.missing;
    layout_.x_format = settings.time_format;
    if (settings.delimiter) {
        forced_ = true;
        layout_.sep = separator::other;
        layout_.other = *settings.delimiter;
        for (separator known : {separator::tab, separator::comma, separator::semicolon})
            if (separator_char(known) == layout_.other) layout_.sep = known;
        if (layout_.other == ' ') layout_.sep = separator::blanks;
    }
}

separator layout_finder::separator_in(std::string_view line) const {
    return forced_ ? layout_.sep : separator_of(line, layout_.decimal_comma);
}

// True when one of the line's fields that the columns choose holds a value.
bool layout_finder::chosen_hold_values(std::string_view line) const {
    std::vector<const column_choice*> chosen = {&x_, &y_};
    for (const column_choice& column : more_y_)
        chosen.push_back(&column);
    if (group_ && !group_->name.empty()) return false; // a name needs a header
    for (const column_choice* column : chosen)
        if (!column->name.empty()) return false; // a name needs a header
    std::vector<std::string_view> fields = split_fields(line, separator_in(line), 0, layout_.other);
    for (const column_choice* column : chosen)
        if (column->number <= fields.size() &&
            holds_value(fields[column->number - 1], layout_.decimal_comma,
                        column == &x_ ? layout_.x_format.get() : nullptr))
            return true;
    return false;
}

layout_finder::step layout_finder::take(std::string_view line, std::int64_t number) {
    line = without_cr(line);
    if (is_skipped_line(line)) return step::more;
    if (!first_seen_) {
        first_seen_ = true;
        if (!chosen_hold_values(line)) {
            header_ = std::string(line);
            header_line_ = number;
            header_sep_ = separator_in(line);
            return step::header;
        }
    }
    return settle(line, number);
}

layout_finder::step layout_finder::finish() {
    if (!header_) return step::data;
    layout_.sep = header_sep_;
    return resolve_all(header_line_) ? step::data : step::failed;
}

layout_finder::step layout_finder::settle(std::string_view data_line, std::int64_t number) {
    layout_.sep = separator_in(data_line);
    std::int64_t named_at = header_ ? header_line_ : number;
    if (!resolve_all(named_at)) return step::failed;
    if (format_holds_separator()) {
        problem_ = {number, "--time-format: its format holds the character that separates the "
                            "fields of this file; use another, such as T between a date and a "
                            "time"};
        return step::failed;
    }
    decide_x(data_line);
    return step::data;
}

bool layout_finder::format_holds_separator() const {
    if (!layout_.x_format) return false;
    for (const number::time_format::piece& piece : layout_.x_format->pieces) {
        if (piece.part != number::format_part::literal) continue;
        if (layout_.sep == separator::blanks
                ? is_blank(piece.literal)
                : piece.literal == separator_char(layout_.sep, layout_.other))
            return true;
    }
    return false;
}

// A first x that is missing decides nothing: a column of stamps may start with a gap.
bool layout_finder::decide_x(std::string_view line) {
    if (layout_.x_decided) return true;
    line = without_cr(line);
    if (is_skipped_line(line)) return false;
    std::vector<std::string_view> fields =
        split_fields(line, layout_.sep, layout_.x_column + 1, layout_.other);
    if (fields.size() <= layout_.x_column) return false;
    std::string_view x = fields[layout_.x_column];
    if (x.empty() || number::is_missing_value(x)) return false;
    layout_.x_decided = true;
    if (layout_.x_format) {
        layout_.x_time = true;
        number::read_formatted_time(x, *layout_.x_format, layout_.x_origin, layout_.x_offset);
        return true;
    }
    layout_.x_time = number::looks_like_time_stamp(x);
    // A stamp that does not read is the error of its line; the origin then matters to none.
    if (layout_.x_time) number::read_time_stamp(x, layout_.x_origin);
    return true;
}

bool layout_finder::resolve_all(std::int64_t number) {
    std::vector<std::string> names;
    if (header_)
        for (std::string_view name : split_fields(*header_, layout_.sep, 0, layout_.other))
            names.push_back(unquoted_text(name));
    // -y 'temp, C' when the header has that name: one column, not two.
    if (!more_y_.empty() && std::find(names.begin(), names.end(), y_text_) != names.end()) {
        y_ = {0, y_text_};
        more_y_.clear();
    }
    if (!resolve(x_, layout_.x_column, number) || !resolve(y_, layout_.y_column, number))
        return false;
    layout_.more_y_columns.assign(more_y_.size(), 0);
    for (std::size_t k = 0; k < more_y_.size(); ++k)
        if (!resolve(more_y_[k], layout_.more_y_columns[k], number)) return false;
    layout_.y_names.clear();
    if (header_) {
        layout_.y_names.push_back(label_in(names, layout_.y_column));
        for (std::size_t column : layout_.more_y_columns)
            layout_.y_names.push_back(label_in(names, column));
    }
    return !group_ || resolve_group(number);
}

// The key column: found as the others are, and none of them, so that a key is never a value.
bool layout_finder::resolve_group(std::int64_t number) {
    std::size_t column = 0;
    if (!resolve(*group_, column, number)) return false;
    std::vector<std::size_t> values = layout_.more_y_columns;
    values.push_back(layout_.y_column);
    if (column == layout_.x_column ||
        std::find(values.begin(), values.end(), column) != values.end()) {
        problem_ = {number, "-g: column " + std::to_string(column + 1) +
                                (column == layout_.x_column ? " is x" : " is a y column") +
                                "; the key column must be another"};
        return false;
    }
    layout_.group_column = column;
    layout_.group_name = "group";
    if (header_) {
        std::vector<std::string_view> names = split_fields(*header_, layout_.sep, 0, layout_.other);
        if (column < names.size()) layout_.group_name = unquoted_text(names[column]);
    }
    return true;
}

bool layout_finder::resolve(const column_choice& choice, std::size_t& column, std::int64_t number) {
    if (choice.name.empty()) {
        column = choice.number - 1;
        return true;
    }
    // A name makes the first line the header, so there is one here.
    std::string_view header = header_ ? std::string_view(*header_) : std::string_view();
    std::vector<std::string> owned;
    for (std::string_view name : split_fields(header, layout_.sep, 0, layout_.other))
        owned.push_back(unquoted_text(name));
    std::vector<std::string_view> names(owned.begin(), owned.end());
    auto found = std::find(names.begin(), names.end(), choice.name);
    if (found == names.end()) {
        problem_ = {number, unknown_column(choice.name, names)};
        return false;
    }
    auto again = std::find(found + 1, names.end(), choice.name);
    if (again != names.end()) {
        problem_ = {number, "column '" + choice.name + "' is in the header twice (columns " +
                                std::to_string(found - names.begin() + 1) + " and " +
                                std::to_string(again - names.begin() + 1) + ")"};
        return false;
    }
    column = static_cast<std::size_t>(found - names.begin());
    return true;
}

} // namespace cli
