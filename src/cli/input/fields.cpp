// Splitting data lines into fields.
#include "cli/input/fields.h"

#include "cli/input/line_ends.h"

namespace cli {

namespace {

// The result is a view into the same bytes, empty when the text is all blanks.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The inside of a field that is one quoted text, every quote in it doubled; else the field.
std::string_view inside_quotes(std::string_view field) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') return field;
    std::string_view inside = field.substr(1, field.size() - 2);
    // The ++i steps over the second quote of a pair: a""b passes, while a"b returns the whole
    // field, outer quotes included. Pairs stay doubled in the result; unquoted_text() halves them.
    for (std::size_t i = 0; i < inside.size(); ++i)
        if (inside[i] == '"' && (i + 1 == inside.size() || inside[++i] != '"')) return field;
    return inside;
}

} // namespace

separator separator_of(std::string_view line, bool decimal_comma) {
    bool semicolon = false, comma = false, tab = false;
    std::string_view inner = trimmed(line);
    // The quotes as the line scanner finds them: only those at a field's start open.
    scan_state state = scan_state::line_start;
    for (char ch : inner) {
        scan_byte(state, ch);
        if (state == scan_state::quoted || state == scan_state::closed) continue;
        semicolon = semicolon || ch == ';';
        comma = comma || (ch == ',' && !decimal_comma);
        tab = tab || ch == '\t';
    }
    if (semicolon) return separator::semicolon;
    if (comma) return separator::comma;
    // A tab between fields, not only blanks around them, makes a tab-separated line.
    if (tab) return separator::tab;
    return separator::blanks;
}

bool next_separated_field(std::string_view line, separator sep, std::size_t& at,
                          std::string_view& field) {
    // A start equal to the size still gives a last, empty field: "1," holds two fields, and the
    // next start, 3, ends the line.
    if (at > line.size()) return false;
    std::size_t stop = line.find(separator_char(sep), at);
    if (stop == std::string_view::npos) stop = line.size();
    field = trimmed(line.substr(at, stop - at));
    at = stop + 1;
    return true;
}

bool next_quoted_field(std::string_view line, separator sep, char other, std::size_t& at,
                       std::string_view& field) {
    const bool blanks = sep == separator::blanks;
    const char between = separator_char(sep, other);
    if (blanks) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        if (at == line.size()) return false;
    } else if (at > line.size()) {
        return false;
    }
    std::size_t stop = at;
    while (stop < line.size() && is_blank(line[stop]) && line[stop] != between)
        ++stop;
    // A quote at the field's start opens quotes up to the one that closes them (a doubled
    // quote stays inside); any other quote is a character of the field.
    if (stop < line.size() && line[stop] == '"')
        for (++stop; stop < line.size(); ++stop)
            if (line[stop] == '"' && (++stop == line.size() || line[stop] != '"')) break;
    for (; stop < line.size(); ++stop) {
        char ch = line[stop];
        if (blanks ? is_blank(ch) : ch == between) break;
    }
    field = inside_quotes(trimmed(line.substr(at, stop - at)));
    at = blanks ? stop : stop + 1;
    return true;
}

// Each doubled quote becomes one: ""hi"" gives "hi".
std::string unquoted_text(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        text += field[i];
        if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
    }
    return text;
}

// With `needed` 0 the whole line is split. The fields are views, so the line's text must outlive
// them.
std::vector<std::string_view> split_fields(std::string_view line, separator sep, std::size_t needed,
                                           char other) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    std::string_view field;
    while ((needed == 0 || fields.size() < needed) &&
           next_quoted_field(line, sep, other, at, field))
        fields.push_back(field);
    return fields;
}

} // namespace cli
