// The dispatch table's sets: the portable one is always there, an x86 one only in an x86-64
// build, and the widest that fit_slopes takes is one this processor runs.
#include "fit/simd/instruction_set.h"

#include <gtest/gtest.h>

namespace fit_test {
namespace {

using fit::instruction_set;

TEST(instruction_set, PortableAlwaysAndX86OnlyInAnX86Build) {
    EXPECT_TRUE(fit::is_supported(instruction_set::portable));
#if defined(__x86_64__)
    EXPECT_TRUE(fit::is_supported(instruction_set::sse2));
#else
    for (auto set : {instruction_set::sse2, instruction_set::avx2, instruction_set::avx512})
        EXPECT_FALSE(fit::is_supported(set)) << fit::name_of(set);
    EXPECT_EQ(fit::widest_supported(), instruction_set::portable);
#endif
    EXPECT_TRUE(fit::is_supported(fit::widest_supported()));
    for (const auto& [set, name] : fit::instruction_set_names)
        EXPECT_EQ(fit::name_of(set), name);
}

} // namespace
} // namespace fit_test
