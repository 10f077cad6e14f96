// Splitting the text of -y into its columns.
#include "cli/column_list.h"

#include <charconv>

namespace cli {

namespace {

// Reads a list of columns from left to right into number or name entries, an entry with number 0
// being a name. column_list cuts the text at commas, except that an item opening with a quote goes
// to quoted_name, which finds its own end. The other items go to take_item, which tries a range,
// then a number, then a name. Entries gather in a local list that replaces the caller's only when
// the whole text is good.
bool column_number(std::string_view text, std::size_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty() && value >= 1;
}

// One item of the list appended to `out`; the problem's text when it names no column.
std::string take_item(std::string_view item, std::vector<column_choice>& out) {
    if (item.empty()) return "is no column";
    std::size_t first = 0, last = 0;
    const std::size_t dash = item.find('-');
    // Both sides of the first dash must be whole numbers from 1. Otherwise the item falls through,
    // so "temp-1" and "2-5-7" become names.
    if (dash != std::string_view::npos && column_number(item.substr(0, dash), first) &&
        column_number(item.substr(dash + 1), last)) {
        if (last < first) return "is no range: its first column is after its last";
        // Compares the range's length less one with the room left. With 4090 columns taken 6
        // remain: 1-6 gives 5 and fits, 1-7 gives 6 and is refused. The list never exceeds the
        // maximum, so the subtraction can't wrap.
        if (last - first >= max_y_columns - out.size())
            return "has more than " + std::to_string(max_y_columns) + " columns";
        for (std::size_t n = first; n <= last; ++n)
            out.push_back({n, {}});
        return {};
    }
    std::int64_t number = 0;
    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), number);
    // from_chars moves past all the digits even when the value overflows, so a number too large
    // for int64 is refused here and not taken for a name. So are 0 and -3, while "3x" stops early
    // and becomes a name.
    if (end == item.data() + item.size() && (ec != std::errc{} || number < 1))
        return "is no column";
    if (out.size() >= max_y_columns)
        return "has more than " + std::to_string(max_y_columns) + " columns";
    if (end == item.data() + item.size())
        out.push_back({static_cast<std::size_t>(number), {}});
    else
        out.push_back({0, std::string(item)});
    return {};
}

// 'text' in quotes, appended rather than "'" + std::string(text), which trips a false
// -Werror=restrict of g++ 12 at -O3 inside the library's copy.
std::string quoted(std::string_view text) {
    std::string out = "'";
    out += text;
    out += '\'';
    return out;
}

} // namespace

// A name in double quotes, as a CSV header writes one that holds a comma ("temp, C", a
// doubled quote for a quote), from `at`; its end past the closing quote, or npos.
std::size_t quoted_name(std::string_view text, std::size_t at, std::string& name) {
    for (std::size_t k = at + 1; k < text.size(); ++k) {
        if (text[k] != '"') {
            name += text[k];
        } else if (k + 1 < text.size() && text[k + 1] == '"') {
            name += '"';
            // Skips the second quote of the pair, which would otherwise be read as the closing
            // one.
            ++k;
        } else {
            return k + 1;
        }
    }
    return std::string_view::npos;
}

std::string column_list(std::string_view text, std::vector<column_choice>& columns) {
    std::vector<column_choice> found;
    std::size_t at = 0;
    for (;;) {
        if (at < text.size() && text[at] == '"') {
            std::string name;
            const std::size_t end = quoted_name(text, at, name);
            if (end == std::string_view::npos || (end < text.size() && text[end] != ','))
                return quoted(text) + ": a quoted name must end in a quote";
            // An empty name would stand for column number 0, which no line has.
            if (name.empty()) {
                const std::string_view item = text.substr(at, end - at);
                if (item == text) return quoted(text) + " is no column";
                return quoted(text) + ": " + quoted(item) + " is no column";
            }
            if (found.size() >= max_y_columns)
                return quoted(text) + " has more than " + std::to_string(max_y_columns) +
                       " columns";
            found.push_back({0, std::move(name)});
            if (end == text.size()) break;
            at = end + 1;
            continue;
        }
        const std::size_t comma = text.find(',', at);
        const std::string_view item =
            text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        std::string problem = take_item(item, found);
        if (!problem.empty())
            return item == text ? quoted(text) + " " + problem
                                : quoted(text) + ": " + quoted(item) + " " + problem;
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    columns = std::move(found);
    return {};
}

} // namespace cli
