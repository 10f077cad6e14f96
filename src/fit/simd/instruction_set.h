// The vector sets the fit's kernels come in, and which of them this processor runs. One kind
// for every kernel of the fit: the slope windows, the polynomial lanes and the reused weights.
#pragma once

#include <array>
#include <string_view>

namespace fit {

// portable: the compiler's own code for any processor (plain doubles for the slope windows,
// the compiler's generic vectors for the lanes), always built; it is the definition the
// others match bit for bit. sse2, avx2 and avx512 (2, 4 and 8 doubles to a vector) exist in
// x86-64 builds only. No product is ever fused with an addition, which would change the bits;
// avx2 also needs FMA, for subtractions done as x * 1 - a (vector_fit.cpp), which avx512
// (AVX-512F) has of its own.
enum class instruction_set { portable, sse2, avx2, avx512 };

struct instruction_set_name {
    instruction_set set;
    std::string_view name;
};
inline constexpr std::array<instruction_set_name, 4> instruction_set_names{{
    {instruction_set::portable, "portable"},
    {instruction_set::sse2, "sse2"},
    {instruction_set::avx2, "avx2"},
    {instruction_set::avx512, "avx512"},
}};
std::string_view name_of(instruction_set set);

// Whether this build and this processor run `set` (portable always; sse2 on x86-64, avx2
// with FMA, avx512 with AVX-512F, AVX2 and FMA).
bool is_supported(instruction_set set);
instruction_set widest_supported();

} // namespace fit
