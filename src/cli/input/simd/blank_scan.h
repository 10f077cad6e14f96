// The scan of a data line for its next blank or tab, in the vector sets this build has: the
// portable byte loop always, SSE2 where the compiler builds for it. The portable scan is the
// definition the others match; the table says which the build uses.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cli::simd {

// The first blank or tab of `line` from `at` on (at <= line.size()), or its end.
inline std::size_t blank_from_portable(std::string_view line, std::size_t at) {
    while (at < line.size() && line[at] != ' ' && line[at] != '\t')
        ++at;
    return at;
}

#if defined(__SSE2__)
// Sixteen bytes at a time while the line has them, then the portable scan.
inline std::size_t blank_from_sse2(std::string_view line, std::size_t at) {
    const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
    for (; line.size() - at >= 16; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
        int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, tab)));
        if (found != 0) return at + static_cast<std::size_t>(__builtin_ctz(found));
    }
    return blank_from_portable(line, at);
}
#endif

struct blank_scanner {
    std::string_view name;
    std::size_t (*scan)(std::string_view line, std::size_t at);
};

// Every scan this build has, narrowest first. The choice is the build's, not the processor's
// (SSE2 is in every x86-64 processor), so the call through it is known when compiled.
inline constexpr blank_scanner blank_scanners[] = {
    {"portable", blank_from_portable},
#if defined(__SSE2__)
    {"sse2", blank_from_sse2},
#endif
};
inline constexpr const blank_scanner& chosen_blank_scanner =
    blank_scanners[std::size(blank_scanners) - 1];

} // namespace cli::simd
