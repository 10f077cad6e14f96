// The fast path of the moving-window slope: the windows and the bits of the defining loop in
// slope_kernel.h, with several windows in the lanes of one vector and large work split across
// threads. Each lane performs its window's operations in the defining order, so every slope
// is bit for bit the defining one.
#pragma once

#include <cstdint>

namespace tool {

// Consecutive windows over raw table entries: window i sums entries i to i + width - 1 of x
// and y, in that order, as differences from its centre entry i + (width - 1) / 2, and its
// slope goes to slope[i].
struct window_run {
    const double* x;
    const double* y;
    double* slope;
    std::int64_t count; // windows
    std::int64_t width; // entries in each window, 2 * half_width + 1
    double divisor;     // window_divisor, converted once
};

// The vector widths the fits can use: 1, 2 and 4 doubles. Never fused multiply-add, which
// would change the bits.
enum class instruction_set { scalar, sse2, avx2 };

// Whether this processor runs `set` (scalar and sse2 always on x86-64).
bool is_supported(instruction_set set);
instruction_set widest_supported();

// Fits every window of `w` with the vectors of `set`, which must be supported. Reads only
// the entries of its windows and writes only slope[0] to slope[count - 1].
void fit_windows(const window_run& w, instruction_set set);

// The threads worth using for `windows` windows of `width` entries on this machine: one for
// small work, at most one per processor.
unsigned worker_count(std::int64_t windows, std::int64_t width);

// compute_slopes with the vectors of `set` on `workers` threads, the calling one among them
// (0: worker_count's choice). Every entry it reads or writes is inside the tables, whose
// index tests it makes once per table; where they would fail it runs the defining loop,
// which stores the earlier windows and fails at the same entry.
void compute_slopes_fast(instruction_set set, unsigned workers);

} // namespace tool
