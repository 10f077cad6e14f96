// The quick reading of a data line that is two plain numbers, as nearly every line of a
// large file is: one pass that finds both fields and converts them, the one decimal reader
// telling where each number stops. A line it cannot vouch for is left to the general path,
// which then reads it from its start, so the outcome of every line is the general path's.
#pragma once

#include "cli/input/fields.h"
#include "number/decimal_reader.h"

#include <cstring>

namespace cli {

// Past the blanks and tabs from `at`, but not past `keep` (the tab of a tab-separated line).
[[gnu::always_inline]] inline const char* past_blanks(const char* at, const char* end, char keep) {
    while (at != end && (*at == ' ' || *at == '\t') && *at != keep)
        ++at;
    return at;
}

// A number from `at`: where the one decimal reader stopped in the data files' syntax (the
// strict numbers'), or null when it took nothing or gave no finite value; infinities, NaN
// and faults (out of range included) are left to the general path, with its words and
// messages.
[[gnu::always_inline]] inline const char* quick_number(const char* at, const char* end,
                                                       double& value) {
    return number::read_plain_decimal(at, end, number::decimal_syntax::data, value);
}

// The line from `at` (a line start) when its first two fields are plain numbers, `sep`
// between them, and each number ends where its field does (at a blank, the separator or the
// line end): the numbers, and the position past the line end (`end` for a last line without
// one). Null for any other line. The fields after the second are not read, as the general
// path does not read them; the text must hold no quote and no lone CR (plain_lines).
[[gnu::always_inline]] inline const char* quick_pair(const char* at, const char* end, separator sep,
                                                     double& first, double& second) {
    const bool blanks = sep == separator::blanks;
    const char between = separator_char(sep);
    const char keep = blanks ? '\0' : between;
    at = quick_number(past_blanks(at, end, keep), end, first);
    if (at == nullptr) return nullptr;
    const char* next = past_blanks(at, end, keep);
    if (blanks ? next == at : next == end || *next != between) return nullptr;
    if (!blanks) next = past_blanks(next + 1, end, keep);
    at = quick_number(next, end, second);
    if (at == nullptr) return nullptr;
    if (at == end) return end;
    if (*at == '\n') return at + 1; // the usual line: no rest to look through
    const char* rest = past_blanks(at, end, keep);
    const bool field_ends = rest == end || *rest == '\n' ||
                            (*rest == '\r' && rest + 1 != end && rest[1] == '\n') ||
                            (blanks ? rest != at : *rest == between);
    if (!field_ends) return nullptr;
    const void* line_end = std::memchr(rest, '\n', static_cast<std::size_t>(end - rest));
    return line_end ? static_cast<const char*>(line_end) + 1 : end;
}

} // namespace cli
