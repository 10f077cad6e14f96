// The floating-point environment of a run.
#pragma once

namespace platform {

// Round to nearest, all five exceptions masked, no flush-to-zero and no denormals-are-zero,
// and the x87 unit at 53-bit precision with all exceptions masked. Called once, first thing.
void set_numeric_environment();

} // namespace platform
