// Fuzz target for time stamps: any text is read both ways (the exact instant and the nearest
// double) with the same outcome and agreeing values, a text read is one the writer writes
// again, the writer's digits are those of std::to_chars (tests/number/time_stamp_reference.h),
// and what it writes reads back to the very double; the instant to the nanosecond is written
// and read back the same. The first eight bytes are also taken as the bits of a double for
// the writer, zeros filling a shorter input. The text read in time formats (time_format.h),
// one chosen by its first byte: what one reads, written in it, reads back the same.
#include "number/epoch_time.h"
#include "number/time_format.h"
#include "number/time_stamp_reader.h"
#include "number/time_stamp_reference.h"
#include "number/time_stamp_writer.h"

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

bool in_range(double seconds) {
    return seconds >= static_cast<double>(number::first_epoch_second) &&
           seconds < static_cast<double>(number::end_epoch_second);
}

// The fraction's digits of a text the reader took, or 0.
std::size_t fraction_digits(std::string_view text) {
    std::size_t point = text.find_first_of(".,");
    if (point == std::string_view::npos) return 0;
    std::size_t end = text.find_first_not_of("0123456789", point + 1);
    return (end == std::string_view::npos ? text.size() : end) - point - 1;
}

// Writes `seconds`, reads it back both ways, and checks both against it.
void check_written(double seconds) {
    char out[number::max_time_stamp_length + 1];
    out[number::max_time_stamp_length] = '\x7f';
    std::size_t length = number::write_time_stamp(seconds, out);
    check(out[number::max_time_stamp_length] == '\x7f');
    check((length != 0) == in_range(seconds));
    if (length == 0) return;
    std::string_view text(out, length);
    check(length <= number::max_time_stamp_length && text.back() == 'Z');
    check(text == time_stamp_reference::reference_stamp(seconds));
    double back = std::nan("");
    check(number::read_time_stamp_seconds(text, back) == number::time_stamp_outcome::ok);
    check(std::bit_cast<std::uint64_t>(back) ==
          std::bit_cast<std::uint64_t>(seconds == 0 ? 0.0 : seconds));
    number::epoch_time time;
    check(number::read_time_stamp(text, time) == number::time_stamp_outcome::ok);
    if (fraction_digits(text) <= 9) check(number::to_seconds(time) == back);
}

void check_read(std::string_view text) {
    number::epoch_time time{-1, 1'000'000'000};
    double seconds = std::nan("");
    number::time_stamp_outcome outcome = number::read_time_stamp(text, time);
    number::time_stamp_outcome as_double = number::read_time_stamp_seconds(text, seconds);
    // The instant may round across an end of the range one way and not the other.
    auto ok_or_out = [](number::time_stamp_outcome o) {
        return o == number::time_stamp_outcome::ok || o == number::time_stamp_outcome::out_of_range;
    };
    check(outcome == as_double || (ok_or_out(outcome) && ok_or_out(as_double)));
    check(outcome == number::time_stamp_outcome::not_a_time_stamp ||
          number::looks_like_time_stamp(text));
    check(!number::text_of(outcome).empty());
    if (outcome == number::time_stamp_outcome::ok) {
        check(time.seconds >= number::first_epoch_second &&
              time.seconds < number::end_epoch_second && time.nanoseconds < 1'000'000'000);
        char exact[number::max_exact_time_stamp_length + 1];
        std::size_t length = number::write_time_stamp(time, exact);
        check(length > 0 && length <= number::max_exact_time_stamp_length);
        number::epoch_time back;
        check(number::read_time_stamp({exact, length}, back) == number::time_stamp_outcome::ok);
        check(back.seconds == time.seconds && back.nanoseconds == time.nanoseconds);
        // A double from the nanoseconds is at most one rounding from the exact one.
        if (as_double == number::time_stamp_outcome::ok) {
            double from_time = number::to_seconds(time);
            if (fraction_digits(text) <= 9)
                check(from_time == seconds);
            else
                check(std::fabs(from_time - seconds) <= 1e-9 + std::fabs(seconds) * 0x1p-52);
        }
    }
    if (as_double == number::time_stamp_outcome::ok) check_written(seconds);
}

void check_formatted(std::string_view text) {
    static const char* const formats[] = {"%Y%m%d", "%d/%m/%Y %H:%M:%S.%f", "%Y-%jT%H:%M%z",
                                          "%s.%f",  "%m%d%Y%H%M%S,%f%z",    "%%%Y-%m-%d"};
    if (text.empty()) return;
    number::time_format format;
    const char* chosen = formats[static_cast<unsigned char>(text[0]) % std::size(formats)];
    check(number::read_time_format(chosen, format).empty());
    text.remove_prefix(1);
    number::epoch_time time;
    int offset = 0;
    number::time_stamp_outcome outcome = number::read_formatted_time(text, format, time, offset);
    check(!number::text_of(outcome).empty());
    if (outcome != number::time_stamp_outcome::ok) return;
    check(time.seconds >= number::first_epoch_second && time.seconds < number::end_epoch_second &&
          time.nanoseconds < 1'000'000'000 && offset > -86400 && offset < 86400);
    char out[80];
    std::size_t length = number::write_formatted_time(time, format, offset, out);
    check(length <= number::max_formatted_length(format));
    // A local year beyond 0000 to 9999 of an instant within them is not written.
    if (length == 0) return;
    number::epoch_time back;
    int back_offset = 0;
    check(number::read_formatted_time({out, length}, format, back, back_offset) ==
          number::time_stamp_outcome::ok);
    check(back.seconds == time.seconds && back.nanoseconds == time.nanoseconds &&
          back_offset == offset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    check_read({reinterpret_cast<const char*>(bytes), size});
    check_formatted({reinterpret_cast<const char*>(bytes), size});
    std::uint64_t bits = 0;
    std::memcpy(&bits, bytes, std::min(size, sizeof bits));
    check_written(std::bit_cast<double>(bits));
    return 0;
}
