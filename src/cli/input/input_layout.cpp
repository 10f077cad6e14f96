// Settling the layout: the first line that holds anything is a header unless the fields of
// the columns chosen by number are numbers there (a column chosen by name always needs one);
// the first data line decides the separator, and the header is split with it.
#include "cli/input/input_layout.h"

#include "number/strict_double.h"

#include <algorithm>
#include <vector>

namespace cli {

namespace {

// True when the line's fields that the columns choose are numbers.
bool chosen_are_numbers(std::string_view line, const column_choice& x, const column_choice& y,
                        const std::vector<column_choice>& more_y) {
    std::vector<const column_choice*> chosen = {&x, &y};
    for (const column_choice& column : more_y)
        chosen.push_back(&column);
    std::vector<std::string_view> fields = split_fields(line, separator_of(line));
    double value = 0;
    for (const column_choice* column : chosen) {
        if (!column->name.empty()) return false; // a name needs a header
        // A number beyond the range is still a number: the line is data, and its error is 64.
        if (column->number > fields.size() ||
            number::strict_double(fields[column->number - 1], value) ==
                number::strict_outcome::not_a_number)
            return false;
    }
    return true;
}

// A header name as written, without the double quotes a spreadsheet puts around it.
std::string_view unquoted(std::string_view name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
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

} // namespace

layout_finder::layout_finder(column_choice x, column_choice y, std::vector<column_choice> more_y)
    : x_(std::move(x)), y_(std::move(y)), more_y_(std::move(more_y)) {}

layout_finder::step layout_finder::take(std::string_view line, std::int64_t number) {
    line = without_cr(line);
    if (is_skipped_line(line)) return step::more;
    if (!first_seen_) {
        first_seen_ = true;
        if (!chosen_are_numbers(line, x_, y_, more_y_)) {
            header_ = std::string(line);
            header_line_ = number;
            header_sep_ = separator_of(line);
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
    layout_.sep = separator_of(data_line);
    std::int64_t named_at = header_ ? header_line_ : number;
    return resolve_all(named_at) ? step::data : step::failed;
}

bool layout_finder::resolve_all(std::int64_t number) {
    if (!resolve(x_, layout_.x_column, number) || !resolve(y_, layout_.y_column, number))
        return false;
    layout_.more_y_columns.assign(more_y_.size(), 0);
    for (std::size_t k = 0; k < more_y_.size(); ++k)
        if (!resolve(more_y_[k], layout_.more_y_columns[k], number)) return false;
    return true;
}

bool layout_finder::resolve(const column_choice& choice, std::size_t& column, std::int64_t number) {
    if (choice.name.empty()) {
        column = choice.number - 1;
        return true;
    }
    // A name makes the first line the header, so there is one here.
    std::string_view header = header_ ? std::string_view(*header_) : std::string_view();
    std::vector<std::string_view> names = split_fields(header, layout_.sep);
    for (std::string_view& name : names)
        name = unquoted(name);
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
