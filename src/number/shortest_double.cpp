// The shortest round-trip text from {fmt}'s shortest form (Dragonbox), header-only so that no
// build links a library for it (the MinGW build has none). {fmt} already writes this layout
// but for the magnitudes of exponent -5, which it writes with an exponent: those are set out
// again. It was measured 1.5 times as fast as std::to_chars on data files' numbers, with the
// same digits (bench/README.md, "Shortest numbers").
#include "number/shortest_double.h"

#include <algorithm>
#include <cmath>

#define FMT_HEADER_ONLY
#include <fmt/compile.h>

namespace number {

namespace {

// "[-]d[.ddd]e-05" at [text, end) set out as "[-]0.0000d[ddd]" at `out`; returns the end.
char* plain_exponent_minus_5(char* out, const char* text, const char* end) {
    if (*text == '-') *out++ = *text++;
    out = std::copy_n("0.0000", 6, out);
    for (const char* at = text; at < end - 4; ++at)
        if (*at != '.') *out++ = *at;
    return out;
}

} // namespace

char* write_shortest_double(char* out, double value) {
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    // Plain from 1e-4 up to 1e16, "1e+16" and "1.5e-06" beyond: as this layout has it.
    char* end = fmt::format_to(out, FMT_COMPILE("{}"), value);
    if (end - out < 5 || !std::equal(end - 4, end, "e-05")) return end;
    char written[shortest_double_bytes];
    const char* text_end = std::copy(out, end, written);
    return plain_exponent_minus_5(out, written, text_end);
}

} // namespace number
