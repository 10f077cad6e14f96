// The GCC vectors of the fit's lanes and their few helpers, for the kernels of lane_poly.cpp
// and lane_basis.cpp: two lanes (SSE2, the portable width), four (AVX2) and eight (AVX-512).
// Each helper is always inlined, so it takes the instructions of the kernel it is in.
#pragma once

#include <cstring>

namespace fit::simd {

using lanes2 = double __attribute__((vector_size(16)));
using lanes4 = double __attribute__((vector_size(32)));
using lanes8 = double __attribute__((vector_size(64)));

template <class V>
inline constexpr int width = sizeof(V) / sizeof(double);

// By reference, so no call passes wide vectors in registers from code built without them.
template <class V>
[[gnu::always_inline]] inline void load(const double* p, V& v) {
    std::memcpy(&v, p, sizeof v);
}
template <class V>
[[gnu::always_inline]] inline void store(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}
template <class V>
[[gnu::always_inline]] inline void splat(double d, V& v) {
    for (int k = 0; k < width<V>; ++k)
        v[k] = d;
}
// The integer vector of V's width, for bitwise selects.
template <class V>
struct bits_for;
template <>
struct bits_for<lanes2> {
    using type = long long __attribute__((vector_size(16)));
};
template <>
struct bits_for<lanes4> {
    using type = long long __attribute__((vector_size(32)));
};
template <>
struct bits_for<lanes8> {
    using type = long long __attribute__((vector_size(64)));
};
template <class V>
using bits = typename bits_for<V>::type;

// Lane by lane: a = b where the comparison `take` holds (as `take ? b : a` of one lane), by
// the comparison's all-ones and all-zeros lanes as masks.
template <class V>
[[gnu::always_inline]] inline void select(V& a, const V& b, const bits<V>& take) {
    a = (V)(((bits<V>)b & take) | ((bits<V>)a & ~take));
}
// |d| lane by lane as std::fabs gives it: the sign bit cleared.
template <class V>
[[gnu::always_inline]] inline void absolute(const V& d, V& out) {
    out = (V)((bits<V>)d & 0x7fffffffffffffffLL);
}

} // namespace fit::simd
