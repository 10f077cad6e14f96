// The hexadecimal text of an unsigned integer, in a buffer of its own (nothing allocated).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace number {

enum class hex_letters { lower, upper };

struct hex_text {
    char digits[16]; // the 16 digits of any 64-bit value
    std::size_t length = 0;

    std::string_view view() const { return {digits, length}; }
};

// The hexadecimal digits of `value` in `letters`: all of them, without leading zeros, when
// `width` is 0; otherwise exactly the low `width` digits (1 to 16), zeros in front.
hex_text to_hex(std::uint64_t value, hex_letters letters, std::size_t width = 0);

} // namespace number
