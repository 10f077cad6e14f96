// Which vector widths this processor runs, asked of the processor once per call.
#include "fit/instruction_set.h"

namespace fit {

bool is_supported(instruction_set set) {
    switch (set) {
    case instruction_set::scalar:
    case instruction_set::sse2:
        return true;
    case instruction_set::avx2:
#if defined(__x86_64__)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
        return false;
#endif
    case instruction_set::avx512:
#if defined(__x86_64__)
        // With AVX2 and FMA too, so every path that runs four lanes wide may run here.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") &&
               __builtin_cpu_supports("fma");
#else
        return false;
#endif
    }
    return false;
}

instruction_set widest_supported() {
    if (is_supported(instruction_set::avx512)) return instruction_set::avx512;
    return is_supported(instruction_set::avx2) ? instruction_set::avx2 : instruction_set::sse2;
}

} // namespace fit
