// The difference u = x - a of the slope kernels' lanes, as the subtraction it is: plain, or on
// x86 as one fused step x * 1 - a where that moves the subtractions beside the products.
#pragma once

#include "fit/simd/lane_vectors.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fit::simd {

// u = x - a, lane by lane. The vectors go by reference, so no call passes AVX vectors in
// registers from code compiled without AVX (before it is inlined).
struct subtract {
    template <class V>
    [[gnu::always_inline]] static void difference(const V& x, const V& a, V& u) {
        u = x - a;
    }
};

#if defined(__x86_64__)
// x - a as x * 1 - a in one fused step: x * 1 is x exactly, so the one rounding is that of
// x - a and the bits are the subtraction's. Zen processors add on two pipes and multiply on
// two others, so the fit's subtractions move beside its products instead of queueing behind
// its sums (bench/README.md).
struct fused_subtract {
    [[gnu::target("avx2,fma")]] static void difference(const lanes4& x, const lanes4& a,
                                                       lanes4& u) {
        u = lanes4(_mm256_fmsub_pd(__m256d(x), _mm256_set1_pd(1.0), __m256d(a)));
    }
    [[gnu::target("avx512f")]] static void difference(const lanes8& x, const lanes8& a, lanes8& u) {
        u = lanes8(_mm512_fmsub_pd(__m512d(x), _mm512_set1_pd(1.0), __m512d(a)));
    }
};
#endif

} // namespace fit::simd
