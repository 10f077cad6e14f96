// The 12-column text of a 32-bit integer: decimal digits right-justified, a minus sign
// directly in front of a negative value's digits.
#include "number/integer_field.h"

#include <cstring>

namespace number {

void integer_field(std::int32_t value, char* out) {
    std::memset(out, ' ', integer_field_width);
    // The magnitude in 64 bits, so that -2147483648 has one too.
    std::int64_t magnitude = value < 0 ? -std::int64_t{value} : std::int64_t{value};
    char* p = out + integer_field_width;
    do
        *--p = static_cast<char>('0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    if (value < 0) *--p = '-';
}

} // namespace number
