// The numeric environment replaces whatever the process started with.
#include "platform/numeric_environment.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(NumericEnvironment, ReplacesADisturbedEnvironment) {
    // Round upward; on x86 flush-to-zero and denormals-are-zero on, x87 at its 64-bit default
    // (other processors have no such registers: zero controls).
    std::fesetround(FE_UPWARD);
#if defined(__x86_64__) || defined(__i386__)
    unsigned int mxcsr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr |= 0x8040;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
    platform::set_numeric_environment();

#if defined(__x86_64__) || defined(__i386__)
    platform::numeric_controls controls = platform::read_numeric_controls();
    EXPECT_EQ(controls.mxcsr & 0xFFC0u, 0x1F80u);       // masks set, nearest, no FTZ, no DAZ
    EXPECT_EQ(controls.x87_control & 0x0F3Fu, 0x023Fu); // masks set, 53 bits, nearest
#endif
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST(NumericEnvironment, GivesDefaultResults) {
    platform::set_numeric_environment();
    volatile double tiny = DBL_MIN, zero = 0.0, one = 1.0, third = 3.0;
    EXPECT_GT(tiny / 2, 0.0);                     // a denormal result is kept
    EXPECT_EQ(one / zero, HUGE_VAL);              // division by zero gives an infinity, no trap
    EXPECT_TRUE(std::isnan(zero / zero));         // and an invalid operation a NaN
    EXPECT_EQ(one / third, 0x1.5555555555555p-2); // to nearest: upward would end in 6
}

} // namespace
