// Splitting data lines into fields.
#include "cli/input/fields.h"

namespace cli {

namespace {

char separator_char(separator sep) {
    switch (sep) {
    case separator::tab:
        return '\t';
    case separator::comma:
        return ',';
    case separator::semicolon:
        return ';';
    case separator::blanks:
        break;
    }
    return ' ';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

separator separator_of(std::string_view line) {
    if (line.find(';') != std::string_view::npos) return separator::semicolon;
    if (line.find(',') != std::string_view::npos) return separator::comma;
    // A tab between fields, not only blanks around them, makes a tab-separated line.
    if (trimmed(line).find('\t') != std::string_view::npos) return separator::tab;
    return separator::blanks;
}

bool next_separated_field(std::string_view line, separator sep, std::size_t& at,
                          std::string_view& field) {
    if (at > line.size()) return false;
    std::size_t stop = line.find(separator_char(sep), at);
    if (stop == std::string_view::npos) stop = line.size();
    field = trimmed(line.substr(at, stop - at));
    at = stop + 1;
    return true;
}

std::vector<std::string_view> split_fields(std::string_view line, separator sep,
                                           std::size_t needed) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    std::string_view field;
    while ((needed == 0 || fields.size() < needed) && next_field(line, sep, at, field))
        fields.push_back(field);
    return fields;
}

} // namespace cli
