// Missing-value words: a handful of short words, compared without case.
#include "number/missing_value.h"

namespace number {

namespace {

constexpr std::string_view missing_words[] = {"na", "n/a", "nan", "null", "none"};

// Folds only `text`, ASCII letters alone, so `lower` must already be in lower case, as the table's
// words are.
bool equal_without_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != lower[i]) return false;
    }
    return true;
}

} // namespace

bool is_missing_value(std::string_view field) {
    if (field.empty()) return true;
    // Four is the length of the longest words, null and none; a longer word added to the table
    // needs a higher limit here.
    if (field.size() > 4) return false;
    for (std::string_view word : missing_words)
        if (equal_without_case(field, word)) return true;
    return false;
}

} // namespace number
