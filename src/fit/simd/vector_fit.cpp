// The window fits of the fast path, one window per vector lane. Lane i of a group holds the
// window one entry after lane i - 1's, so step j of every lane reads one contiguous run of
// entries; each lane takes its entries' differences from its own centre point, adds them in
// ascending order and applies the formula grouped as in window_slope, so its slope has the
// defining bits. The portable kernel is built everywhere; the x86 ones only for x86-64.
#include "fit/simd/kernels.h"

#include "fit/simd/lane_difference.h"

#include <cstring>

namespace fit::simd {

namespace {

// GCC vector types (lane_vectors.h): their operators work lane by lane with IEEE rounding, and
// their instructions are those of the function they are inlined into (SSE2, AVX2 or AVX-512;
// never a product fused with its addition: contraction is off for the whole build).
template <class V>
inline constexpr std::int64_t lane_count = sizeof(V) / sizeof(double);

// Fits `groups` groups of lanes, windows `first` on. Each group has its own four sums, so
// the additions of different groups overlap in the processor instead of waiting on one
// another, while every sum still takes its entries one after another.
template <class V, int groups, class Difference>
[[gnu::always_inline]] inline void fit_block(const window_run& w, std::int64_t first) {
    constexpr std::int64_t lanes = lane_count<V>;
    V sum_x[groups], sum_y[groups], sum_xy[groups], sum_xx[groups];
    // Each lane's centre point: the lanes' windows are consecutive, so are their centres.
    V a[groups], b[groups];
    const std::int64_t half = (w.width - 1) / 2;
    // Unrolled throughout, so the sums live in registers rather than in memory.
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g) {
        sum_x[g] = sum_y[g] = sum_xy[g] = sum_xx[g] = V{};
        std::memcpy(&a[g], w.x + first + g * lanes + half, sizeof a[g]);
        std::memcpy(&b[g], w.y + first + g * lanes + half, sizeof b[g]);
    }
    for (std::int64_t j = 0; j < w.width; ++j) {
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g) {
            const std::int64_t entry = first + g * lanes + j;
            V x, y;
            std::memcpy(&x, w.x + entry, sizeof x);
            std::memcpy(&y, w.y + entry, sizeof y);
            V u, v;
            Difference::difference(x, a[g], u);
            Difference::difference(y, b[g], v);
            sum_x[g] = sum_x[g] + u;
            sum_y[g] = sum_y[g] + v;
            sum_xy[g] = (u * v) + sum_xy[g];
            sum_xx[g] = (u * u) + sum_xx[g];
        }
    }
    // Every lane holds the divisor, the window's entry count (0 + d is d exactly).
    const V divisor = V{} + static_cast<double>(w.width);
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g) {
        const V denominator = sum_xx[g] - ((sum_x[g] * sum_x[g]) / divisor);
        const V numerator = sum_xy[g] - ((sum_x[g] * sum_y[g]) / divisor);
        const V slope = numerator / denominator;
        std::memcpy(w.slope + first + g * lanes, &slope, sizeof slope);
    }
}

// Every window of `w`: whole blocks, then single groups, then the last group once more
// shifted back to end at the last window. Its overlapping windows get the same bits again,
// so a short remainder costs less than one lane at a time.
template <class V, int groups, class Difference = subtract>
[[gnu::always_inline]] inline void fit_all(const window_run& w) {
    constexpr std::int64_t lanes = lane_count<V>;
    std::int64_t i = 0;
    for (; i + groups * lanes <= w.count; i += groups * lanes)
        fit_block<V, groups, Difference>(w, i);
    for (; i + lanes <= w.count; i += lanes)
        fit_block<V, 1, Difference>(w, i);
    if (i == w.count) return;
    if (w.count >= lanes) {
        fit_block<V, 1, Difference>(w, w.count - lanes);
        return;
    }
    for (; i < w.count; ++i)
        fit_block<double, 1, subtract>(w, i);
}

} // namespace

// Group counts chosen by measurement (bench/slope_kernel_bench.cpp): enough sums in flight
// to cover the addition latency, few enough to stay in the vector registers (AVX2 holds a
// vector of ones beside them, and three groups spilled their centres).
void fit_windows_portable(const window_run& w) {
    fit_all<double, 4>(w);
}

#if defined(__x86_64__)
void fit_windows_sse2(const window_run& w) {
    fit_all<lanes2, 3>(w);
}
// Flattened, so the fused subtraction is inlined where the AVX2 and FMA instructions are on.
[[gnu::target("avx2,fma"), gnu::flatten]] void fit_windows_avx2(const window_run& w) {
    fit_all<lanes4, 2, fused_subtract>(w);
}
// Eight lanes, twice the visits per cycle of AVX2 where the processor adds and multiplies
// 512 bits at once; more groups measured no faster. Fewer than eight windows go four wide.
[[gnu::target("avx512f,avx2,fma"), gnu::flatten]] void fit_windows_avx512(const window_run& w) {
    if (w.count < lane_count<lanes8>) return fit_all<lanes4, 1, fused_subtract>(w);
    fit_all<lanes8, 2, fused_subtract>(w);
}
#endif

} // namespace fit::simd
