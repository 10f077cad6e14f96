// The number layer's one choice of vector code: `number::simd_steps` names the SSE2 steps
// where the build targets x86-64, the portable steps everywhere else. SSE2 is part of x86-64
// itself, so the choice is made when compiling, never at run time; both sets are built and
// tested on x86-64 (tests/number/), and each step header of this folder holds one set.
#pragma once

#if defined(__SSE2__) && defined(__x86_64__)
#define DYDX_NUMBER_SSE2 1
#endif

namespace number {

namespace simd_portable {}
namespace simd_sse2 {}

#if defined(DYDX_NUMBER_SSE2)
namespace simd_steps = simd_sse2;
#else
namespace simd_steps = simd_portable;
#endif

} // namespace number
