// How the fields of a line are separated: what the input finds and the output writes back,
// below both so that neither includes the other.
#pragma once

namespace cli {

// Runs of blanks and tabs, or one separator character with blanks allowed around fields
// (`other`: the one --delimiter names).
enum class separator { blanks, tab, comma, semicolon, other };

// The character of a separator; `other` for separator::other (blanks: a blank). Inline: the
// quick parse asks it for every line.
inline char separator_char(separator sep, char other = 0) {
    switch (sep) {
    case separator::tab:
        return '\t';
    case separator::comma:
        return ',';
    case separator::semicolon:
        return ';';
    case separator::other:
        return other;
    case separator::blanks:
        break;
    }
    return ' ';
}

} // namespace cli
