// The fields of a data line: how they are separated, and the texts they hold.
#pragma once

#include "cli/common/separator.h"
#include "cli/input/simd/blank_scan.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline bool is_blank(char ch) {
    return ch == ' ' || ch == '\t';
}

// The line without the CR of a CR LF line end.
inline std::string_view without_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// True for a line (without its line end) that holds no point: only blanks, or a comment (#
// after any blanks).
inline bool is_skipped_line(std::string_view line) {
    for (char ch : line) {
        if (ch == '#') return true;
        if (!is_blank(ch)) return false;
    }
    return true;
}

// The separator a line uses, outside quotes: a semicolon, else a comma, else a tab, else
// blanks. A semicolon wins over a comma, so that a decimal comma shows as a bad number, not
// as extra fields; with `decimal_comma` a comma separates nothing.
separator separator_of(std::string_view line, bool decimal_comma = false);

// next_field for a separator character: a line of n separators has n + 1 fields, empty ones
// among them; `at` past the end means the last field was taken.
bool next_separated_field(std::string_view line, separator sep, std::size_t& at,
                          std::string_view& field);

// next_field for any line: a separator or blank inside double quotes separates nothing, and
// a field that is one quoted text ("12.5", "temp, C", "a ""b""") gives what is between its
// quotes, its doubled quotes kept (unquoted_text halves them). Any other field with quotes is
// given as written. `other` is the character of separator::other.
bool next_quoted_field(std::string_view line, separator sep, char other, std::size_t& at,
                       std::string_view& field);

// A field that next_quoted_field gave, its doubled quotes made one.
std::string unquoted_text(std::string_view field);

// The texts of the line's fields (next_quoted_field), blanks around each one taken off.
// `needed` fields at most (0: all of them); the result has fewer when the line has fewer.
std::vector<std::string_view> split_fields(std::string_view line, separator sep,
                                           std::size_t needed = 0, char other = 0);

// The first blank of `line` from `at` on, or its end; sixteen bytes at a time where the
// build has the vectors and the line the bytes (simd/blank_scan.h).
inline std::size_t blank_from(std::string_view line, std::size_t at) {
    return simd::chosen_blank_scanner.scan(line, at);
}

// The next field of `line` from `at` on, blanks around it taken off; `at` moves past it and
// its separator. Returns false when the line has no more field. Inline: the parser calls it
// for every field of every line.
inline bool next_field(std::string_view line, separator sep, std::size_t& at,
                       std::string_view& field) {
    if (sep == separator::blanks) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        if (at == line.size()) return false;
        std::size_t start = at;
        at = blank_from(line, at);
        field = line.substr(start, at - start);
        return true;
    }
    return next_separated_field(line, sep, at, field);
}

} // namespace cli
