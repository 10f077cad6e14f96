// The 12-column text of a 32-bit integer in a free-form record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace number {

inline constexpr std::size_t integer_field_width = 12;

// Writes exactly 12 characters to `out` (not terminated): the value right-justified.
void integer_field(std::int32_t value, char* out);

} // namespace number
