// The default threads follow the processors: all of them on a few, less the reading and the
// writing thread's on more, at most the most workers; a wide file's chunks take fewer.
#include "cli/thread_budget.h"

#include <gtest/gtest.h>

namespace {

TEST(ThreadBudget, TheDefaultFollowsTheProcessors) {
    const struct {
        unsigned processors, threads;
    } cases[] = {{0, 1}, {1, 1}, {2, 2},   {3, 3},   {4, 4},   {5, 4},
                 {6, 4}, {7, 5}, {15, 13}, {16, 14}, {66, 64}, {1000, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(cli::default_threads(c.processors, 1), c.threads) << c.processors;
}

TEST(ThreadBudget, WideFilesTakeFewerThreadsThanNarrowOnes) {
    EXPECT_EQ(cli::default_threads(15, 2), 13u);
    const unsigned wide = cli::default_threads(15, 4096);
    EXPECT_GE(wide, 1u);
    EXPECT_LT(wide, 13u);
    EXPECT_LE(cli::default_threads(64, 4096), cli::default_threads(64, 2));
}

TEST(ThreadBudget, NarrowFilesKeepTheirThreadsAndWholeChunks) {
    // 1 to 8 y columns: the processors' threads, each chunk read whole; wider, fewer threads
    // or shorter chunks, never shorter than the least read, down to one thread.
    for (std::size_t columns = 1; columns <= cli::tuning::narrow_columns; ++columns) {
        const cli::thread_plan plan = cli::default_plan(15, columns);
        EXPECT_EQ(plan.threads, 13u) << columns;
        EXPECT_EQ(plan.read_bytes, cli::tuning::chunk_read_bytes) << columns;
    }
    for (std::size_t columns : {9, 100, 1000, 100000}) {
        const cli::thread_plan plan = cli::default_plan(15, columns);
        EXPECT_TRUE(plan.threads < 13 || plan.read_bytes < cli::tuning::chunk_read_bytes)
            << columns;
        EXPECT_GE(plan.read_bytes,
                  plan.threads == 1 ? cli::tuning::chunk_read_bytes : cli::tuning::least_read_bytes)
            << columns;
    }
    EXPECT_EQ(cli::default_plan(15, 100000).threads, 1u);
}

} // namespace
