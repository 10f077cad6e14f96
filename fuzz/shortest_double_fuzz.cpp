// Fuzz target for the shortest round-trip text: any 64-bit pattern gives a text within the
// buffer (no byte changed past shortest_double_bytes) that reads back as the same double (NaN
// as "nan"), in plain decimal exactly where the magnitude is from 1e-5 up to 1e16, with no
// more digits than std::to_chars's shortest form. The pattern is the first eight bytes of
// the input, zeros filling a shorter one.
#include "number/shortest_double.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

std::size_t significant_digits(std::string_view text) {
    text = text.substr(0, text.find('e'));
    std::size_t first = text.find_first_of("123456789");
    std::size_t last = text.find_last_of("123456789");
    if (first == std::string_view::npos) return 0;
    std::size_t digits = 0;
    for (std::size_t i = first; i <= last; ++i)
        digits += text[i] >= '0' && text[i] <= '9';
    return digits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, std::min(size, sizeof bits));
    const double value = std::bit_cast<double>(bits);

    char text[number::shortest_double_bytes + 8];
    std::memset(text, '#', sizeof text);
    char* end = number::write_shortest_double(text, value);
    const auto length = static_cast<std::size_t>(end - text);
    check(length >= 1 && length <= number::shortest_double_bytes);
    // Bytes after the text may be changed, up to shortest_double_bytes and not beyond.
    check(std::all_of(text + number::shortest_double_bytes, text + sizeof text,
                      [](char ch) { return ch == '#'; }));
    const std::string_view shown(text, length);
    if (std::isnan(value)) {
        check(shown == "nan");
        return 0;
    }

    double back = 0;
    auto [stop, error] = std::from_chars(text, end, back);
    check(error == std::errc{} && stop == end);
    check(std::bit_cast<std::uint64_t>(back) == bits);

    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
    if (!std::isinf(value)) check((shown.find('e') == std::string_view::npos) == plain);

    char shortest[32];
    char* s_end =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific)
            .ptr;
    check(significant_digits(shown) ==
          significant_digits({shortest, static_cast<std::size_t>(s_end - shortest)}));
    return 0;
}
