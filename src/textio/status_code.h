// Status codes: a failure's class in the top two bits, its report number in the low 16.
#pragma once

#include <cstdint>

namespace textio {

// Packs a failure's class and report number into one 32-bit value and takes them apart again. The
// enumerator values are themselves the top two bits, so changing one changes every status built
// from it. The constants in the nested namespace are bare numbers and need a class from
// make_status or severe_status to become a status.
enum class failure_class : std::uint32_t { success = 0, info = 1, error = 2, severe = 3 };

using status_code = std::uint32_t;

constexpr status_code make_status(failure_class cls, std::uint16_t number) {
    // The cast to unsigned comes before the shift because 3 << 30 does not fit a signed 32-bit
    // int. A 16-bit number cannot reach the class bits.
    return (static_cast<std::uint32_t>(cls) << 30) | number;
}
constexpr status_code severe_status(std::uint16_t number) {
    return make_status(failure_class::severe, number);
}
constexpr failure_class class_of(status_code code) {
    return static_cast<failure_class>(code >> 30);
}
constexpr std::uint16_t number_of(status_code code) {
    return static_cast<std::uint16_t>(code & 0xFFFFu);
}

// 3 << 30 is 0xC0000000, and 29 is 0x1D.
static_assert(severe_status(29) == 0xC000001Du);
static_assert(make_status(failure_class::error, 200) == 0x800000C8u);

// Report numbers of the catalogue that the tool's code raises by name.
namespace failure {
// Kept below 256, since the exit status takes only the low 8 bits of the number.
inline constexpr std::uint16_t access_denied = 9;
inline constexpr std::uint16_t file_exists = 10;
inline constexpr std::uint16_t record_too_long = 22;
inline constexpr std::uint16_t end_of_file = 24;
inline constexpr std::uint16_t close_error = 28;
inline constexpr std::uint16_t file_not_found = 29;
inline constexpr std::uint16_t open_failure = 30;
inline constexpr std::uint16_t write_error = 38;
inline constexpr std::uint16_t read_error = 39;
inline constexpr std::uint16_t no_memory = 41;
inline constexpr std::uint16_t no_such_device = 42;
inline constexpr std::uint16_t bad_file_name = 43;
inline constexpr std::uint16_t write_to_read_only = 47;
inline constexpr std::uint16_t syntax_error = 59;
inline constexpr std::uint16_t conversion_error = 64;
inline constexpr std::uint16_t array_bounds = 161;
inline constexpr std::uint16_t console_event = 200;
} // namespace failure

} // namespace textio
