// Every scan of the build finds the portable scan's blank: lines of 0 to 47 bytes, a blank or
// a tab at every place (or none), from every start, around the sixteen-byte steps, among bytes
// that are neither (those of 0x80 and above too, signed or not).
#include "cli/input/simd/blank_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BlankScan, EveryScanFindsThePortableBlank) {
    for (const auto& scanner : cli::simd::blank_scanners) {
        for (std::size_t length = 0; length < 48; ++length) {
            for (const char mark : {' ', '\t', '\0'}) {
                for (std::size_t place = 0; place <= length; ++place) {
                    std::string line;
                    for (std::size_t k = 0; k < length; ++k)
                        line += static_cast<char>(k % 2 ? 0x80 + k : 'a' + k % 26);
                    if (place < length && mark != '\0') line[place] = mark;
                    for (std::size_t at = 0; at <= length; ++at)
                        ASSERT_EQ(scanner.scan(line, at), cli::simd::blank_from_portable(line, at))
                            << scanner.name << " length " << length << " place " << place
                            << " from " << at;
                }
            }
        }
    }
}

TEST(BlankScan, TheBuildTakesItsWidestScan) {
#if defined(__SSE2__)
    EXPECT_EQ(cli::simd::chosen_blank_scanner.name, "sse2");
#else
    EXPECT_EQ(cli::simd::chosen_blank_scanner.name, "portable");
#endif
}

} // namespace
