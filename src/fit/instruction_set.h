// The vector widths the slope fit can use, and which of them this processor runs.
#pragma once

namespace fit {

// 1, 2 and 4 doubles to a vector. Never fused multiply-add, which would change the bits.
enum class instruction_set { scalar, sse2, avx2 };

// Whether this processor runs `set` (scalar and sse2 always on x86-64).
bool is_supported(instruction_set set);
instruction_set widest_supported();

} // namespace fit
