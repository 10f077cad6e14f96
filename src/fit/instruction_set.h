// The vector widths the slope fit can use, and which of them this processor runs.
#pragma once

namespace fit {

// 1, 2, 4 and 8 doubles to a vector. No product is ever fused with an addition, which would
// change the bits; avx2 also needs FMA, for subtractions done as x * 1 - a (vector_fit.cpp),
// which avx512 (AVX-512F) has of its own.
enum class instruction_set { scalar, sse2, avx2, avx512 };

// Whether this processor runs `set` (scalar and sse2 always on x86-64, avx2 with FMA, avx512
// with AVX-512F, AVX2 and FMA).
bool is_supported(instruction_set set);
instruction_set widest_supported();

} // namespace fit
