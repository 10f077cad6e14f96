// Sets the SSE and x87 control registers for IEEE double arithmetic with default results.
#include "platform/numeric_environment.h"

#include <cfenv>

namespace platform {

void set_numeric_environment() {
    std::fesetround(FE_TONEAREST);
#if defined(__x86_64__) || defined(__i386__)
    // x87 control word: precision control 10 (53 bits), rounding 00 (nearest), all six
    // exception masks set.
    unsigned short x87 = 0x027F;
    __asm__ volatile("fldcw %0" : : "m"(x87));
    // MXCSR: all six exception masks (bits 7-12), rounding to nearest, FTZ (bit 15) and
    // DAZ (bit 6) clear, status flags cleared.
    unsigned int mxcsr = 0x1F80;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#else
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

} // namespace platform
