// The one table from a vector set to its kernels, and which sets this processor runs (asked
// of the processor once per call). Every entry point of the fit's vector code goes through it.
#include "fit/simd/instruction_set.h"
#include "fit/simd/kernels.h"

#include <vector>

namespace fit {

namespace {

struct kernels {
    instruction_set set;
    bool (*runs)();
    void (*fit_windows)(const window_run&);
    void (*estimate_lanes)(const lane_windows&, lane_scratch&);
    void (*estimate_basis_lanes)(const basis_windows&, lane_scratch&);
    bool (*sum_reused)(const reuse_block&);
    void (*residuals_reused)(const reuse_residuals&, std::vector<double>&);
    void (*fit_windows_with_errors)(const error_windows&);
};

bool always() {
    return true;
}

#if defined(__x86_64__)
bool has_avx2() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
// With AVX2 and FMA too, so every path that runs four lanes wide may run here.
bool has_avx512() {
    return __builtin_cpu_supports("avx512f") && has_avx2();
}
#endif

// Narrowest first. The lanes (of the QR and of the basis) and the reused weights have no SSE2 code
// of their own (the portable vectors are SSE2's there), and the reused weights go four lanes wide
// at most, so AVX-512 runs them with AVX2.
constexpr kernels table[] = {
    {instruction_set::portable, always, simd::fit_windows_portable, simd::estimate_lanes_portable,
     simd::estimate_basis_lanes_portable, simd::sum_reused_portable,
     simd::residuals_reused_portable, simd::fit_windows_with_errors_portable},
#if defined(__x86_64__)
    {instruction_set::sse2, always, simd::fit_windows_sse2, simd::estimate_lanes_portable,
     simd::estimate_basis_lanes_portable, simd::sum_reused_portable,
     simd::residuals_reused_portable, simd::fit_windows_with_errors_sse2},
    {instruction_set::avx2, has_avx2, simd::fit_windows_avx2, simd::estimate_lanes_avx2,
     simd::estimate_basis_lanes_avx2, simd::sum_reused_avx2, simd::residuals_reused_avx2,
     simd::fit_windows_with_errors_avx2},
    {instruction_set::avx512, has_avx512, simd::fit_windows_avx512, simd::estimate_lanes_avx512,
     simd::estimate_basis_lanes_avx512, simd::sum_reused_avx2, simd::residuals_reused_avx2,
     simd::fit_windows_with_errors_avx512},
#endif
};

const kernels* entry_of(instruction_set set) {
    for (const kernels& k : table)
        if (k.set == set) return &k;
    return nullptr;
}

// The kernels of `set`, which the caller has found supported; the portable ones for any other.
const kernels& kernels_of(instruction_set set) {
    const kernels* k = entry_of(set);
    return k && k->runs() ? *k : table[0];
}

} // namespace

std::string_view name_of(instruction_set set) {
    for (const auto& entry : instruction_set_names)
        if (entry.set == set) return entry.name;
    return {};
}

bool is_supported(instruction_set set) {
    const kernels* k = entry_of(set);
    return k && k->runs();
}

instruction_set widest_supported() {
    instruction_set widest = table[0].set;
    for (const kernels& k : table)
        if (k.runs()) widest = k.set;
    return widest;
}

void fit_windows(const window_run& w, instruction_set set) {
    kernels_of(set).fit_windows(w);
}

void fit_windows_with_errors(const error_windows& w, instruction_set set) {
    kernels_of(set).fit_windows_with_errors(w);
}

void estimate_lanes(const lane_windows& windows, lane_scratch& scratch, instruction_set set) {
    kernels_of(set).estimate_lanes(windows, scratch);
}

void estimate_basis_lanes(const basis_windows& windows, lane_scratch& scratch,
                          instruction_set set) {
    kernels_of(set).estimate_basis_lanes(windows, scratch);
}

bool sum_reused(const reuse_block& b, instruction_set set) {
    return kernels_of(set).sum_reused(b);
}

void residuals_reused(const reuse_residuals& r, std::vector<double>& scratch, instruction_set set) {
    kernels_of(set).residuals_reused(r, scratch);
}

} // namespace fit
