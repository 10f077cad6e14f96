// Decimal commas: the text with its comma made a point, read by strict_double, so both forms
// keep one syntax and one conversion.
#include "number/decimal_comma.h"

#include <string>

namespace number {

namespace {

// Longer texts are rare (more digits than a double holds) and are copied to the heap.
constexpr std::size_t short_text = 64;

} // namespace

strict_outcome strict_double_decimal_comma(std::string_view text, double& value) {
    if (text.find('.') != std::string_view::npos) return strict_outcome::not_a_number;
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return strict_double(text, value);
    if (text.find(',', comma + 1) != std::string_view::npos) return strict_outcome::not_a_number;
    if (text.size() <= short_text) {
        char copy[short_text];
        text.copy(copy, text.size());
        copy[comma] = '.';
        return strict_double({copy, text.size()}, value);
    }
    std::string copy(text);
    copy[comma] = '.';
    return strict_double(copy, value);
}

} // namespace number
