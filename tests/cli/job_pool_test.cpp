// The job pool: every job runs once whichever thread gives it, workers are started only while
// every one started is busy, as many run at once as are asked for, and a job that runs out of
// memory is counted and told.
#include "cli/job_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace {

void wait_for(cli::job_pool& pool, std::uint64_t count) {
    for (std::uint64_t seen = pool.finished(); seen < count; seen = pool.finished())
        pool.wait_past(seen);
}

TEST(JobPool, EveryJobOnceFromTwoThreads) {
    std::atomic<long> sum{0};
    {
        cli::job_pool pool(6);
        auto give = [&](long from) {
            for (long i = from; i < from + 5000; ++i)
                pool.submit([&sum, i] { sum += i; });
        };
        std::thread other(give, 5000);
        give(0);
        other.join();
        wait_for(pool, 10000);
        EXPECT_EQ(pool.finished(), 10000u);
        EXPECT_LE(pool.started(), 6u);
        for (long i = 0; i < 100; ++i) // left queued: the pool's end runs them
            pool.submit([&sum] { ++sum; });
    }
    EXPECT_EQ(sum.load(), 10000L * 9999 / 2 + 100);
}

// A job that gives a job while the pool ends (a run that stops early, its workers still
// busy): no worker is started that the end would not join, and the job given still runs.
TEST(JobPool, AJobGivenWhileThePoolEndsStillRuns) {
    std::atomic<bool> second{false};
    {
        cli::job_pool pool(2);
        pool.submit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the end has begun
            pool.submit([&] { second = true; });
        });
    }
    EXPECT_TRUE(second.load());
}

TEST(JobPool, OneWorkerForJobsOneAtATime) {
    cli::job_pool pool(8);
    EXPECT_EQ(pool.workers(), 8u);
    for (std::uint64_t i = 0; i < 200; ++i) {
        pool.submit([] {});
        wait_for(pool, i + 1);
    }
    EXPECT_EQ(pool.started(), 1u);
}

// Four jobs that each wait for the four to be running: only four workers at once end them.
TEST(JobPool, AsManyWorkersAsJobsWaiting) {
    cli::job_pool pool(4);
    std::atomic<int> running{0}, met{0};
    for (int i = 0; i < 4; ++i)
        pool.submit([&] {
            ++running;
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (running.load() < 4 && std::chrono::steady_clock::now() < give_up)
                std::this_thread::yield();
            if (running.load() == 4) ++met;
        });
    wait_for(pool, 4);
    EXPECT_EQ(met.load(), 4);
    EXPECT_EQ(pool.started(), 4u);
}

TEST(JobPool, OutOfMemoryCountedAndTold) {
    for (unsigned workers : {0u, 3u}) {
        cli::job_pool pool(workers);
        pool.submit([] { throw std::bad_alloc(); });
        wait_for(pool, 1);
        EXPECT_TRUE(pool.out_of_memory()) << workers;
        pool.note_out_of_memory();
        EXPECT_EQ(pool.finished(), 2u) << workers;
    }
}

TEST(JobPool, NoWorkerRunsEachJobInTheGivingThread) {
    cli::job_pool pool(0);
    EXPECT_EQ(pool.workers(), 0u);
    std::thread::id ran_in;
    pool.submit([&] { ran_in = std::this_thread::get_id(); });
    EXPECT_EQ(ran_in, std::this_thread::get_id());
    EXPECT_EQ(pool.finished(), 1u);
}

} // namespace
