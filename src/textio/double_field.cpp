// The 24-column text of a double: the fixed shape for magnitudes that round into [0.1, 1e15),
// the exponent shape for every other finite value, a word for NaN and the infinities.
#include "textio/double_field.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace textio {

namespace {

constexpr std::size_t fixed_columns = 19; // the fixed shape's text ends in column 19

// The shape choice rounds the magnitude to 17 places after the point (24 significant digits
// from 1e7 on) and reads the places of the fixed shape off that result: 15 - k places when it
// lies from 0.9999999999999995e(k-1) up to the next such value, k from 0 to 15 (this is how
// a carry judged from that rounding adds a digit). Rounding is monotone, so each edge is the
// least double whose rounding reaches it: found with exact rational arithmetic, and checked
// with the double below each against an exact reference in the tests.
constexpr std::array<double, 17> fixed_shape_bounds = {
    0x1.9999999999996p-4,  0x1.ffffffffffffcp-1,  0x1.3fffffffffffep+3,  0x1.8fffffffffffdp+6,
    0x1.f3ffffffffffcp+9,  0x1.387fffffffffep+13, 0x1.869fffffffffdp+16, 0x1.e847ffffffffcp+19,
    0x1.312cffffffffep+23, 0x1.7d783fffffffdp+26, 0x1.dcd64fffffffcp+29, 0x1.2a05f1ffffffep+33,
    0x1.74876e7fffffdp+36, 0x1.d1a94a1fffffcp+39, 0x1.2309ce53ffffep+43, 0x1.6bcc41e8ffffdp+46,
    0x1.c6bf52633fffcp+49,
};

// Fills the field with blanks and puts `text` right-justified in its first `columns`.
void right_justify(std::string_view text, std::size_t columns, char* out) {
    std::memset(out, ' ', double_field_width);
    std::memcpy(out + columns - text.size(), text.data(), text.size());
}

void word_shape(std::string_view word, char* out) {
    std::memset(out, ' ', double_field_width);
    std::memcpy(out + 1, word.data(), word.size());
}

// `value` rounded to `places` digits after the point; with no places the text still ends
// with the point. The buffers below hold the longest text, so the conversions never fail.
void fixed_shape(double value, int places, char* out) {
    char text[32];
    auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
    if (places == 0) *end++ = '.';
    right_justify({text, static_cast<std::size_t>(end - text)}, fixed_columns, out);
}

// `value` rounded to 16 significant digits, with an exponent of exactly three digits.
void exponent_shape(double value, char* out) {
    char text[40];
    auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 15);
    // The conversion writes "d.ddd...e+dd" with two or three exponent digits.
    char* mark = std::find(text, end, 'e');
    int digits = static_cast<int>(end - (mark + 2));
    char exponent[3] = {'0', '0', '0'};
    std::memcpy(exponent + 3 - digits, mark + 2, static_cast<std::size_t>(digits));
    mark[0] = 'E';
    std::memcpy(mark + 2, exponent, 3);
    right_justify({text, static_cast<std::size_t>(mark + 5 - text)}, double_field_width, out);
}

constexpr char zero_form[] = "0.000000000000000E+000";

} // namespace

void double_field(double value, char* out) {
    // NaN of either sign and any payload, and the infinities, take words.
    if (std::isnan(value)) return word_shape("NaN", out);
    if (std::isinf(value)) return word_shape(value > 0 ? "Infinity" : "-Infinity", out);
    // Zero of either sign shows no sign.
    double magnitude = std::fabs(value);
    if (magnitude == 0) return right_justify(zero_form, double_field_width, out);
    // Subnormals lie far below the first bound; every other value finds its places after
    // the point from the bounds of the 17-place (24-digit) rounding.
    const auto& bounds = fixed_shape_bounds;
    auto above = std::upper_bound(bounds.begin(), bounds.end(), magnitude);
    if (above == bounds.begin() || above == bounds.end()) return exponent_shape(value, out);
    int k = static_cast<int>(above - bounds.begin()) - 1;
    fixed_shape(value, 15 - k, out);
}

} // namespace textio
