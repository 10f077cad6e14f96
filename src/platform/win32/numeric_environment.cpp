// The floating-point environment through the C runtime's _controlfp_s, which sets the SSE
// unit (MXCSR) and the x87 unit alike; the x87 precision, which it will not set on x64, by
// the control word itself.
#include "platform/numeric_environment.h"

#include <float.h>

namespace platform {

void set_numeric_environment() {
    _clearfp();
    unsigned int current = 0;
    // Round to nearest, every exception masked, denormals kept (no flush to zero).
    _controlfp_s(&current, _RC_NEAR | _MCW_EM | _DN_SAVE, _MCW_RC | _MCW_EM | _MCW_DN);
    // x87 control word: 53-bit precision, nearest, all six exception masks set.
    unsigned short x87 = 0x027F;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87));
}

numeric_controls read_numeric_controls() {
    numeric_controls controls{0, 0};
    __asm__ volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(controls.mxcsr), "=m"(controls.x87_control));
    return controls;
}

} // namespace platform
