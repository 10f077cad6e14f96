// The stack listing's header and frame lines, column by column.
#include "textio/stack_listing.h"

#include <gtest/gtest.h>

namespace {

// Columns start at offsets 0, 19, 29, 48 and 60, the same as in the frame lines. The blanks after
// "Source" are part of the header.
TEST(StackListing, HeaderIsExact) {
    EXPECT_EQ(textio::stack_listing_header(), "Image              PC        Routine            "
                                              "Line        Source             ");
}

TEST(StackListing, FrameLines) {
    struct row {
        platform::stack_frame frame;
        const char* line;
    };
    const std::string long_name(40, 'r');
    const row rows[] = {
        {{"dydx", 0x1A2B, "tool::run_tool", 42, "run_driver.cpp"},
         "dydx               00001A2B  tool::run_tool             42  run_driver.cpp"},
        // Names of exactly 17 fit; longer ones are cut at 17.
        {{"seventeen_chars_x", 0xABCDEF12, long_name, 1234567890, "s.cpp"},
         "seventeen_chars_x  ABCDEF12  rrrrrrrrrrrrrrrrr  1234567890  s.cpp"},
        {{"a_module_name_too_long.so", 0, "tool::check_index(long)", 7, "run_state.cpp"},
         "a_module_name_too  00000000  tool::check_index           7  run_state.cpp"},
        // Nothing known but the pc.
        {{"", 0x10, "", 0, ""},
         "Unknown            00000010  Unknown               Unknown  Unknown"},
    };
    for (const row& r : rows)
        EXPECT_EQ(textio::stack_frame_line(r.frame), r.line);
}

TEST(StackListing, FormatsHeaderThenFramesWithLineEnds) {
    std::vector<platform::stack_frame> frames{{"dydx", 1, "main", 9, "main.cpp"},
                                              {"libc.so.6", 2, "", 0, ""}};
    // The expected text is built from the two functions tested above, so this checks just the
    // order and the newline after each line, the last one included.
    EXPECT_EQ(textio::format_stack_listing(frames), textio::stack_listing_header() + "\n" +
                                                        textio::stack_frame_line(frames[0]) + "\n" +
                                                        textio::stack_frame_line(frames[1]) + "\n");
}

} // namespace
