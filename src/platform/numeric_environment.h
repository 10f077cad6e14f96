// The floating-point environment of a run.
#pragma once

#include <cstdint>

namespace platform {

// Round to nearest, all five exceptions masked, no flush-to-zero and no denormals-are-zero,
// and the x87 unit at 53-bit precision with all exceptions masked. Called once, first thing.
void set_numeric_environment();

// The control registers as they stand, for a check of the environment (zero where the
// processor has no such register).
struct numeric_controls {
    std::uint32_t mxcsr;
    std::uint16_t x87_control;
};
numeric_controls read_numeric_controls();

} // namespace platform
