// Fuzz target for the double field: any 64-bit pattern gives exactly 24 bytes of one of the
// three shapes, and the very bytes of the exact reference. The pattern is the first eight
// bytes of the input, zeros filling a shorter one.
#include "number/double_field.h"
#include "number/double_field_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

bool all_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Word: one blank, the word, blanks. Fixed: the number right-justified in columns 1 to 19
// with a point and column 1 blank, then five blanks. Exponent: right-justified in 24, an
// exponent of a sign and three digits.
void check_shape(double v, std::string_view field) {
    if (std::isnan(v) || std::isinf(v)) {
        std::string_view word = std::isnan(v) ? "NaN" : v > 0 ? "Infinity" : "-Infinity";
        check(field.substr(0, 1 + word.size()) == std::string(" ").append(word));
        check(all_blank(field.substr(1 + word.size())));
        return;
    }
    bool fixed = all_blank(field.substr(19));
    check(field[0] == ' ' && field[fixed ? 18 : 23] != ' ');
    std::string_view number = fixed ? field.substr(0, 19) : field;
    number.remove_prefix(number.find_first_not_of(' '));
    check(number.find('.') != std::string_view::npos);
    if (!fixed) {
        std::string_view exponent = number.substr(number.size() - 5);
        check(exponent[0] == 'E' && (exponent[1] == '+' || exponent[1] == '-'));
    }
    check((number[0] == '-') == (std::signbit(v) && v != 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, bytes, std::min(size, sizeof bits));
    double v = std::bit_cast<double>(bits);
    char field[number::double_field_width + 1];
    field[number::double_field_width] = '\x7f'; // a byte past the field stays as it was
    number::double_field(v, field);
    check(field[number::double_field_width] == '\x7f');
    std::string_view text(field, number::double_field_width);
    check_shape(v, text);
    check(text == double_field_reference::reference_field(v));
    return 0;
}
