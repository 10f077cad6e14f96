// Hexadecimal digits by the library's conversion, cut or padded to a width and in either case.
#include "number/hex_text.h"

#include <algorithm>
#include <charconv>

namespace number {

hex_text to_hex(std::uint64_t value, hex_letters letters, std::size_t width) {
    if (width != 0 && width < 16) value &= (std::uint64_t{1} << (4 * width)) - 1;
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    auto count = static_cast<std::size_t>(end - digits);
    hex_text out;
    std::size_t zeros = width > count ? width - count : 0;
    std::fill_n(out.digits, zeros, '0');
    auto in_case = [letters](char ch) {
        return letters == hex_letters::upper && ch >= 'a' ? static_cast<char>(ch - 'a' + 'A') : ch;
    };
    std::transform(digits, end, out.digits + zeros, in_case);
    out.length = zeros + count;
    return out;
}

} // namespace number
