// The walker finds our own frames with their routine, line and source file.
#include "platform/stack_walk.h"

#include <gtest/gtest.h>

namespace {

[[gnu::noipa]] std::vector<platform::stack_frame> walk_here(int skip) {
    return platform::walk_stack(8, skip, 0);
}

[[gnu::noipa]] std::vector<platform::stack_frame> walk_from_caller() {
    return platform::walk_stack(8, 0,
                                reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

TEST(WalkStack, StartsAtTheCallerWithDebugInformation) {
    ASSERT_TRUE(platform::stack_walking_available());
    auto frames = walk_here(0);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].routine.substr(0, 9), "walk_here");
    EXPECT_EQ(frames[0].source, "stack_walk_test.cpp"); // the name without its folders
    EXPECT_GT(frames[0].line, 0);
    EXPECT_EQ(frames[0].image.substr(0, 13), "test_platform"); // ".exe" on Windows
    EXPECT_LE(frames.size(), 8u);
}

TEST(WalkStack, SkipsFramesOrStartsAtAnAddress) {
    auto skipped = walk_here(1);
    auto from_caller = walk_from_caller();
    ASSERT_FALSE(skipped.empty());
    ASSERT_FALSE(from_caller.empty());
    // Both begin in this test's body, one frame out from the routine that walked.
    for (const auto* frames : {&skipped, &from_caller}) {
        // The routine's own name, qualified by its class where the symbol service says it.
        EXPECT_TRUE((*frames)[0].routine.ends_with("TestBody")) << (*frames)[0].routine;
        EXPECT_EQ((*frames)[0].source, "stack_walk_test.cpp");
    }
}

} // namespace
