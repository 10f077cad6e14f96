// The digits after a point as one integer, every path this build has (the portable steps
// always, the SSE2 steps on x86-64): every count of digits, every reach back to the text's
// start, and every kind of byte that ends them, against the digits taken one at a time.
#include "number/simd/fraction_digits_portable.h"
#include "number/simd/fraction_digits_sse2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

struct fraction_path {
    std::string_view name;
    const char* (*take_fraction)(const char*, const char*, const char*, std::uint64_t&);
};

constexpr fraction_path fraction_paths[] = {
    {"portable", number::simd_portable::take_fraction},
#if defined(DYDX_NUMBER_SSE2)
    {"sse2", number::simd_sse2::take_fraction},
#endif
};

// The digits from `at` one at a time, wrapping past 19 as the steps do.
const char* reference(const char* at, const char* end, std::uint64_t& digits) {
    for (; at != end && *at >= '0' && *at <= '9'; ++at)
        digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
    return at;
}

TEST(FractionDigits, EveryCountReachAndEnd) {
    std::mt19937_64 random(20270104);
    for (int before = 0; before <= 20; ++before)
        for (int count = 0; count <= 40; ++count)
            for (const char* after : {"", " ", "e5", "/", "\xb5", ":", "9"}) {
                std::string text = std::string(static_cast<std::size_t>(before), '7') + ".";
                for (int i = 0; i < count; ++i)
                    text += static_cast<char>('0' + random() % 10);
                text += after;
                const char* begin = text.data();
                const char* at = begin + before + 1;
                const char* end = begin + text.size();
                std::uint64_t expected = 12345;
                const char* expected_end = reference(at, end, expected);
                for (const fraction_path& path : fraction_paths) {
                    std::uint64_t digits = 12345;
                    const char* stop = path.take_fraction(begin, at, end, digits);
                    ASSERT_EQ(stop, expected_end) << path.name << ' ' << text;
                    ASSERT_EQ(digits, expected) << path.name << ' ' << text;
                }
            }
}

} // namespace
