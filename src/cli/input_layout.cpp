// Settling the layout: the first line that holds anything is a header unless all its fields
// are numbers; the first data line decides the separator, and the header is split with it.
#include "cli/input_layout.h"

#include "number/strict_double.h"

#include <algorithm>
#include <vector>

namespace cli {

namespace {

// One field that is not a number is enough for false, whichever columns were chosen: "1;2;x" as
// the first line becomes the header. `value` only receives the parsed numbers and is not used.
bool all_numbers(std::string_view line) {
    std::vector<std::string_view> fields = split_fields(line, separator_of(line));
    double value = 0;
    return std::all_of(fields.begin(), fields.end(), [&](std::string_view field) {
        return number::strict_double(field, value) == number::strict_outcome::ok;
    });
}

// A header name as written, without the double quotes a spreadsheet puts around it.
std::string_view unquoted(std::string_view name) {
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

} // namespace

layout_finder::layout_finder(column_choice x, column_choice y)
    : x_(std::move(x)), y_(std::move(y)) {}

layout_finder::step layout_finder::take(std::string_view line, std::int64_t number) {
    line = without_cr(line);
    if (is_skipped_line(line)) return step::more;
    if (!first_seen_) {
        // Set before the test, so only the first line that is neither blank nor a comment can be
        // the header; a later line of text goes to settle() as data.
        first_seen_ = true;
        if (!all_numbers(line)) {
            // An owned copy, because the header is searched only when a later call settles the
            // layout, and `line` is just a view.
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
    // No data line came to decide the separator, so the header is split with its own.
    layout_.sep = header_sep_;
    bool ok =
        resolve(x_, layout_.x_column, header_line_) && resolve(y_, layout_.y_column, header_line_);
    return ok ? step::data : step::failed;
}

layout_finder::step layout_finder::settle(std::string_view data_line, std::int64_t number) {
    // This has to come before resolve(), which splits the header with layout_.sep.
    layout_.sep = separator_of(data_line);
    // A name that is not found is reported at the header's line, or at the data line when there is
    // no header.
    std::int64_t named_at = header_ ? header_line_ : number;
    bool ok = resolve(x_, layout_.x_column, named_at) && resolve(y_, layout_.y_column, named_at);
    return ok ? step::data : step::failed;
}

bool layout_finder::resolve(const column_choice& choice, std::size_t& column, std::int64_t number) {
    // Users count columns from 1 and the layout from 0, so 3 becomes 2. Without a name the number
    // must be at least 1, as 0 would wrap round to a huge index.
    if (choice.name.empty()) {
        column = choice.number - 1;
        return true;
    }
    if (!header_) {
        problem_ = {number, "no header line to find the column '" + choice.name + "' in"};
        return false;
    }
    std::vector<std::string_view> names = split_fields(*header_, layout_.sep);
    // The match is exact, case included, and the first one wins: in "t,v,v" the name v gives
    // column 1.
    auto found = std::find_if(names.begin(), names.end(),
                              [&](std::string_view name) { return unquoted(name) == choice.name; });
    if (found == names.end()) {
        problem_ = {number, "no column '" + choice.name + "' in the header"};
        return false;
    }
    column = static_cast<std::size_t>(found - names.begin());
    return true;
}

} // namespace cli
