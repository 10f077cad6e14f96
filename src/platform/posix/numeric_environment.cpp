// Sets the SSE and x87 control registers for IEEE double arithmetic with default results.
#include "platform/numeric_environment.h"

#include <cfenv>

namespace platform {

void set_numeric_environment() {
    std::fesetround(FE_TONEAREST);
#if defined(__x86_64__) || defined(__i386__)
    // x87 control word: precision control 10 (53 bits), rounding 00 (nearest), all six
    // exception masks set. Pending x87 exceptions are cleared first.
    unsigned short x87 = 0x027F;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87));
    // MXCSR: all six exception masks (bits 7-12), rounding to nearest, FTZ (bit 15) and
    // DAZ (bit 6) clear, status flags cleared.
    unsigned int mxcsr = 0x1F80;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#else
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

numeric_controls read_numeric_controls() {
    numeric_controls controls{0, 0};
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(controls.mxcsr), "=m"(controls.x87_control));
#endif
    return controls;
}

} // namespace platform
